#pragma once
// Where the user left each window: 16 remembered rectangles, kept in the
// [DISPLAY_POSITIONS] section, and the geometry that places a window from
// them (shifted by the instance offset so that running copies do not cover
// each other). Real windows are moved by the window code; this class only
// computes where.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/reporter.h"
#include "services/user_interface.h"
#include "settings/section_owner.h"

namespace v2 {

// Window geometry in screen pixels. Arithmetic on it is done in 64 bits and
// saturated back, so no remembered value, however wild, can overflow.
struct WindowRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  std::int64_t Width() const { return std::int64_t{right} - left; }
  std::int64_t Height() const { return std::int64_t{bottom} - top; }
  // Right or bottom 0 marks an entry that holds nothing.
  bool Empty() const { return right == 0 || bottom == 0; }
  bool operator==(const WindowRect&) const = default;
};

// A rectangle from 64-bit edges, each saturated to 32 bits.
WindowRect MakeRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

// Pulls a rectangle back onto a virtual screen of width W and height H: a
// left or top outside [0, W-100) / [0, H-100) becomes 0, a right or bottom
// outside [0, W) / [0, H) becomes W / H.
void ClampToScreen(WindowRect& rect, ScreenSize screen);

// Where PlaceWindow puts a window, and whether it is brought to the top
// (windows with a sizing border keep their Z order).
struct WindowPlacement {
  WindowRect rect;
  bool bringToTop = false;
};

class WindowPositions : public SectionOwner {
 public:
  static constexpr int kEntries = 16;

  // Entry owners.
  enum Entry {
    kMainWindow = 0,
    kSelectBackupDirectories = 1,
    kEditControlFile = 2,
    kAllowedDrives = 3,  // also the File Sort Order dialog
    kAllowedMultipleBackupDrives = 4,
    kToolbarFirst = 8,  // 8 to 11: the rebar's four toolbars
    kHelpSearchHistory = 13,
    kInternetTestSetup = 14,
    kHelpViewer = 15,
  };

  // Placement codes for PlaceWindow.
  static constexpr int kRightOfOwner = -2;    // dx
  static constexpr int kBottomAtBottom = -4;  // dy
  static constexpr int kTopAtTop = -3;
  static constexpr int kTopAtBottom = -2;
  static constexpr int kCentred = -1;

  // The screen comes from the user interface; without one nothing is clamped.
  WindowPositions(Reporter& reporter, const UserInterface& ui) : reporter_(reporter), ui_(ui) {}

  void ClearPositions();
  // Entry n (0-15).
  const WindowRect& Position(int n) const { return positions_.at(static_cast<std::size_t>(n)); }
  void SetPosition(int n, const WindowRect& rect) { positions_.at(static_cast<std::size_t>(n)) = rect; }

  // Where window `window` (its current screen rectangle) goes: to entry n
  // when that holds a rectangle (clamped; moved and sized when the window has
  // a sizing border, else only moved), otherwise beside `owner` by dx and dy.
  // Remembered rectangles are shifted by `offset`, the instance offset.
  WindowPlacement PlaceWindow(const WindowRect& owner, const WindowRect& window, bool sizingBorder, int n, int dx,
                              int dy, int offset);
  // Stores a window's screen rectangle in entry n, less the instance offset,
  // kept off negative coordinates. False when n is no entry.
  bool RememberWindow(const WindowRect& window, int n, int offset);

  std::string_view HeaderName() const override { return "[DISPLAY_POSITIONS]"; }
  // Clamps every entry (the clamped values stay), then writes the non-empty ones.
  void WriteSection(std::string& out) const override;
  // POS commands, ";" and "//" comments. 3 when a POS command was
  // recognised, 0 when none, -2 after reporting a bad entry number.
  int ParseCommands(std::string_view line, std::size_t& pos) override;

 private:
  void Clamp(WindowRect& rect) const;

  Reporter& reporter_;
  const UserInterface& ui_;
  // Writing pulls stray rectangles back on screen, as reading and placing do.
  mutable std::array<WindowRect, kEntries> positions_{};
};

}  // namespace v2
