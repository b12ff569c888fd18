/*
 * Computes window rectangles from sixteen remembered entries and reads and writes them as POS
 * lines. Edges are widened to 64 bits for every shift and brought back through MakeRect, so no sum
 * can overflow. PlaceWindow and WriteSection clamp the stored entries in place, so using an entry
 * can change it. RememberWindow stores a rectangle less the instance offset, and PlaceWindow adds
 * that offset back.
 */
#include "settings/window_positions.h"

#include <algorithm>
#include <cstdint>

#include "platform/text.h"
#include "services/reporter.h"
#include "settings/c_number.h"
#include "settings/command_words.h"

namespace v2 {

namespace {

// Clamps to the int32 range, so 3000000000 becomes INT32_MAX instead of wrapping.
std::int32_t Saturated(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

WindowRect MakeRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  return {Saturated(left), Saturated(top), Saturated(right), Saturated(bottom)};
}

void ClampToScreen(WindowRect& rect, ScreenSize screen) {
  const std::int64_t w = screen.width;
  const std::int64_t h = screen.height;
  // Left and top must start at least 100 pixels before the far edge. On a 1920-wide screen a left
  // of 1850 is at or past 1820 and becomes 0, and a right of 2000 becomes 1920.
  if (rect.left < 0 || rect.left >= w - 100) rect.left = 0;
  if (rect.top < 0 || rect.top >= h - 100) rect.top = 0;
  if (rect.right < 0 || rect.right >= w) rect.right = screen.width;
  if (rect.bottom < 0 || rect.bottom >= h) rect.bottom = screen.height;
}

void WindowPositions::Clamp(WindowRect& rect) const {
  if (const auto screen = ui_.VirtualScreen()) ClampToScreen(rect, *screen);
}

void WindowPositions::ClearPositions() { positions_.fill(WindowRect{}); }

WindowPlacement WindowPositions::PlaceWindow(const WindowRect& owner, const WindowRect& window, bool sizingBorder,
                                             int n, int dx, int dy, int offset) {
  WindowPlacement placed;
  placed.bringToTop = !sizingBorder;
  // An out-of-range n and an empty entry both fall through to placement beside the owner. A usable
  // entry is clamped in place before it is used.
  if (n >= 0 && n < kEntries && !positions_[static_cast<std::size_t>(n)].Empty()) {
    WindowRect& entry = positions_[static_cast<std::size_t>(n)];
    Clamp(entry);
    const std::int64_t left = std::int64_t{entry.left} + offset;
    const std::int64_t top = std::int64_t{entry.top} + offset;
    // With a sizing border the remembered size is used; otherwise the window keeps its own width
    // and height and only moves.
    if (sizingBorder)
      placed.rect = MakeRect(left, top, std::int64_t{entry.right} + offset, std::int64_t{entry.bottom} + offset);
    else
      placed.rect = MakeRect(left, top, left + window.Width(), top + window.Height());
    return placed;
  }

  // For kCentred, an owner with top 100 and height 400 and a window of height 200 gives y = 100 +
  // (400 - 200) / 2 = 200.
  std::int64_t x = dx == kRightOfOwner ? owner.right : std::int64_t{owner.left} + dx;
  std::int64_t y;
  switch (dy) {
    case kBottomAtBottom: y = owner.bottom - window.Height(); break;
    case kTopAtTop: y = owner.top; break;
    case kTopAtBottom: y = owner.bottom; break;
    case kCentred: y = owner.top + (owner.Height() - window.Height()) / 2; break;
    default: y = std::int64_t{owner.top} + dy; break;
  }
  // Only left and top are pulled back here, with the same 100-pixel margin as ClampToScreen.
  if (const auto screen = ui_.VirtualScreen()) {
    if (x < 0 || x >= std::int64_t{screen->width} - 100) x = 0;
    if (y < 0 || y >= std::int64_t{screen->height} - 100) y = 0;
  }
  placed.rect = MakeRect(x, y, x + window.Width(), y + window.Height());
  return placed;
}

bool WindowPositions::RememberWindow(const WindowRect& window, int n, int offset) {
  if (n < 0 || n >= kEntries) return false;
  std::int64_t left = std::int64_t{window.left} - offset;
  std::int64_t top = std::int64_t{window.top} - offset;
  std::int64_t right = std::int64_t{window.right} - offset;
  std::int64_t bottom = std::int64_t{window.bottom} - offset;
  // A negative edge shifts the whole rectangle instead of shrinking it: top -10 and bottom 300
  // become top 0 and bottom 310.
  if (top < 0) {
    bottom -= top;
    top = 0;
  }
  if (left < 0) {
    right -= left;
    left = 0;
  }
  positions_[static_cast<std::size_t>(n)] = MakeRect(left, top, right, bottom);
  return true;
}

void WindowPositions::WriteSection(std::string& out) const {
  out += "[DISPLAY_POSITIONS]\n";
  out += "//Order is Left, Top, Right, Bottom\n";
  for (int n = 0; n < kEntries; ++n) {
    WindowRect& r = positions_[static_cast<std::size_t>(n)];
    Clamp(r);
    // r refers into the mutable array, so the clamp stays after writing. Entries with right or
    // bottom 0 are left out of the section.
    if (r.right != 0 && r.bottom != 0) out += Format("Pos%d=%d, %d, %d, %d\n", n, r.left, r.top, r.right, r.bottom);
  }
  out += "\n";
}

int WindowPositions::ParseCommands(std::string_view line, std::size_t& pos) {
  int result = kNothing;
  for (;;) {
    pos = SkipSeparators(line, pos);
    if (!StartsWithNoCase(line.substr(pos), "POS")) return result;

    std::size_t p = SkipMark(line, pos + 3, '=');
    std::int32_t n = 0;
    // A missing or out-of-range number ends parsing with kFailed, and pos stays at the start of
    // that POS command.
    if (!ParseCNumber(line, p, n)) {
      reporter_.Report(0, "Missing Display Position Array # Value");
      return kFailed;
    }
    if (n < 0 || n >= kEntries) {
      reporter_.Report(0, "Invalid Display Position Array # (0-%d): %d", kEntries - 1, n);
      return kFailed;
    }
    p = SkipMark(line, p, '=');

    WindowRect& entry = positions_[static_cast<std::size_t>(n)];
    // The entry is zeroed first, so a line with fewer than four numbers leaves it Empty and
    // unclamped.
    entry = WindowRect{};
    std::int32_t* const sides[] = {&entry.left, &entry.top, &entry.right, &entry.bottom};
    int read = 0;
    while (read < 4 && ParseCNumber(line, p, *sides[read])) {
      ++read;
      p = SkipMark(line, p, ',');
    }
    if (read == 4) Clamp(entry);
    pos = p;
    result = kRecognised;
  }
}

}  // namespace v2
