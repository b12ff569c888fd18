/*
 * Tests WindowPositions, the owner of [DISPLAY_POSITIONS], together with its helpers. ParseCNumber
 * reads numbers the way strtol does with base 0, ClampToScreen pulls a rectangle back onto the
 * screen, and the object keeps 16 rectangles that come from PosN lines, are written back, and
 * place or remember dialog windows. ScreenUserInterface lets a test set or remove the virtual
 * screen size, and with no screen nothing is clamped. An entry whose bottom is 0 counts as empty:
 * the writer skips it, and placement falls back to a spot beside the owner.
 */
#include "settings/window_positions.h"

#include <climits>
#include <optional>
#include <string>

#include "settings/c_number.h"
#include "support/pending_message.h"
#include "support/section_text.h"

namespace v2 {
namespace {

class ScreenUserInterface : public HeadlessUserInterface {
 public:
  std::optional<ScreenSize> screen;
  std::optional<ScreenSize> VirtualScreen() const override { return screen; }
};

// Traced on the table: a leading 0 means octal and 0x means hex. When no valid digit follows the
// prefix, only the 0 is taken. Values past the 32-bit range stop at INT32_MAX or INT32_MIN. On
// failure the value is left untouched and pos stays at 0.
TEST(CNumber, StrtolBaseZero) {
  const struct {
    std::string text;
    bool ok;
    std::int32_t value;
    std::size_t end;
  } cases[] = {
      {"10,", true, 10, 2},
      {"010", true, 8, 3},
      {"0x0F", true, 15, 4},
      {"0XfF", true, 255, 4},
      {"0x", true, 0, 1},  // the number is the 0; "x" stays
      {"08", true, 0, 1},  // 8 is no octal digit
      {"-12", true, -12, 3},
      {"+3", true, 3, 2},
      {"  7", true, 7, 3},
      {"2147483647", true, INT32_MAX, 10},
      {"99999999999", true, INT32_MAX, 11},
      {"-99999999999", true, INT32_MIN, 12},
      {"", false, -1, 0},
      {"-", false, -1, 0},
      {"x1", false, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::size_t pos = 0;
    std::int32_t value = -1;
    EXPECT_EQ(ParseCNumber(c.text, pos, value), c.ok);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(pos, c.end);
  }
}

// For the 1920 x 1080 screen the limits are 1820 for left and 980 for top: a left or top at or
// beyond its limit is moved to 0 and its far edge goes to the screen edge, while 1819 and 979 pass
// unchanged. The all-negative rectangle ends up covering the whole screen.
TEST(ClampToScreen, EdgesOfTheScreen) {
  const ScreenSize screen{1920, 1080};
  const struct {
    WindowRect in;
    WindowRect out;
  } cases[] = {
      {{10, 20, 810, 620}, {10, 20, 810, 620}},
      {{1900, 20, 2500, 620}, {0, 20, 1920, 620}},
      {{1819, 979, 1919, 1079}, {1819, 979, 1919, 1079}},  // just inside
      {{1820, 980, 1920, 1080}, {0, 0, 1920, 1080}},       // at the edge
      {{-1, -1, -1, -1}, {0, 0, 1920, 1080}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}},  // an empty entry stays empty
  };
  for (const auto& c : cases) {
    WindowRect r = c.in;
    ClampToScreen(r, screen);
    EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
  }
}

class DisplaySizeTest : public test::PendingMessageTest {
 protected:
  DisplaySizeTest() { ui.screen = ScreenSize{1920, 1080}; }
  int Parse(std::string_view line, std::size_t* end = nullptr) {
    std::size_t pos = 0;
    const int result = positions.ParseCommands(line, pos);
    if (end != nullptr) *end = pos;
    return result;
  }

  ScreenUserInterface ui;
  WindowPositions positions{reporter, ui};
};

// Every case returns 3, even when the entry ends partial or empty. The entry number is itself read
// as a C number, so Pos010 is entry 8 and Pos0x0F is entry 15. Reading stops before SD, but it
// goes past the ';' and the comment.
TEST_F(DisplaySizeTest, PositionCommands) {
  const struct {
    std::string line;
    int entry;
    WindowRect rect;
    std::size_t end;
  } cases[] = {
      {"Pos0=10, 20, 810, 620", 0, {10, 20, 810, 620}, 21},
      {"Pos0=1900, 20, 2500, 620", 0, {0, 20, 1920, 620}, 24},
      {"pos 5 = 10 20 30 40", 5, {10, 20, 30, 40}, 19},
      {"POS7,1,2,3,4", 7, {0, 0, 0, 0}, 4},  // "," is no "=": the entry is emptied, nothing read
      {"Pos3=1, 2", 3, {1, 2, 0, 0}, 9},     // partial: stays empty, unclamped
      {"Pos010=1,2,3,4", 8, {1, 2, 3, 4}, 14},
      {"Pos0x0F=1,2,3,4", 15, {1, 2, 3, 4}, 15},
      {"Pos2=0x10, 010, 100, 200", 2, {16, 8, 100, 200}, 24},
      {"Pos1=-5, -5, -5, -5", 1, {0, 0, 1920, 1080}, 19},
      {"Pos4=1,2,3,4; // note", 4, {1, 2, 3, 4}, 21},
      {"Pos6=1,2,3,4 SD", 6, {1, 2, 3, 4}, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    positions.ClearPositions();
    std::size_t end = 0;
    EXPECT_EQ(Parse(c.line, &end), 3);
    EXPECT_EQ(positions.Position(c.entry), c.rect);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(Pending(), "");
  }
}

// After Parse("Pos0=9") the entry holds {9,0,0,0}, and the old 2, 3 and 4 are gone, so a short
// line never mixes old and new values.
TEST_F(DisplaySizeTest, SeveralCommandsOnOneLineAndReplacement) {
  EXPECT_EQ(Parse("Pos0=1,2,3,4 Pos1=5,6,7,8"), 3);
  EXPECT_EQ(positions.Position(0), (WindowRect{1, 2, 3, 4}));
  EXPECT_EQ(positions.Position(1), (WindowRect{5, 6, 7, 8}));
  EXPECT_EQ(Parse("Pos0=9"), 3);  // the entry is emptied before reading
  EXPECT_EQ(positions.Position(0), (WindowRect{9, 0, 0, 0}));
}

// A commented-out command and the two-letter PO both return 0 and touch no entry.
TEST_F(DisplaySizeTest, NothingRecognised) {
  for (std::string_view line : {"", "SD", "// Pos0=1,2,3,4", "PO"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Parse(line), 0);
  }
  EXPECT_EQ(positions.Position(0), WindowRect{});
}

// A bad or missing entry number is reported and the line returns -2. Pos99999999999 shows the
// saturated INT32_MAX, and a bare Pos after a good command still fails the line.
TEST_F(DisplaySizeTest, BadEntryNumbers) {
  const struct {
    std::string line;
    std::string message;
  } cases[] = {
      {"Pos16=1,2,3,4", "Invalid Display Position Array # (0-15): 16"},
      {"Pos-1", "Invalid Display Position Array # (0-15): -1"},
      {"Pos99999999999", "Invalid Display Position Array # (0-15): 2147483647"},
      {"Pos", "Missing Display Position Array # Value"},
      {"Pos=x", "Missing Display Position Array # Value"},
      {"Pos0=1,2,3,4 Pos", "Missing Display Position Array # Value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    reporter.Discard();
    EXPECT_EQ(Parse(c.line), -2);
    EXPECT_EQ(Pending(), c.message);
  }
}

// With no screen, an off-screen rectangle is kept, and written back, exactly as it was read.
TEST_F(DisplaySizeTest, NoScreenClampsNothing) {
  ui.screen.reset();
  EXPECT_EQ(Parse("Pos0=1900, 20, 2500, 620"), 3);
  EXPECT_EQ(positions.Position(0), (WindowRect{1900, 20, 2500, 620}));
  std::string out;
  positions.WriteSection(out);
  EXPECT_NE(out.find("Pos0=1900, 20, 2500, 620\n"), std::string::npos);
}

// The screen is absent while the entries are set and present while writing, so the clamping seen
// in the output is done by WriteSection, which also stores the result back. Entry 3 becomes 0 to
// 1920, entry 15 has its left -5 moved to 0 with right 100 kept, and entry 5 is left out.
TEST_F(DisplaySizeTest, WriterClampsAndSkipsEmptyEntries) {
  ui.screen.reset();
  positions.SetPosition(0, {10, 20, 810, 620});
  positions.SetPosition(3, {1900, 20, 2500, 620});  // off screen
  positions.SetPosition(5, {1, 2, 3, 0});           // bottom 0: empty
  positions.SetPosition(15, {-5, 7, 100, 200});
  ui.screen = ScreenSize{1920, 1080};
  std::string out;
  positions.WriteSection(out);
  EXPECT_EQ(out,
            "[DISPLAY_POSITIONS]\n"
            "//Order is Left, Top, Right, Bottom\n"
            "Pos0=10, 20, 810, 620\n"
            "Pos3=0, 20, 1920, 620\n"
            "Pos15=0, 7, 100, 200\n"
            "\n");
  EXPECT_EQ(positions.Position(3), (WindowRect{0, 20, 1920, 620}));  // the clamped values stay
}

TEST_F(DisplaySizeTest, WrittenSectionReadsBack) {
  positions.SetPosition(0, {10, 20, 810, 620});
  positions.SetPosition(9, {100, 0, 900, 40});
  std::string out;
  positions.WriteSection(out);
  WindowPositions again{reporter, ui};
  test::FeedSection(again, out);
  // All 16 entries compare equal after the read, the empty ones included.
  for (int n = 0; n < WindowPositions::kEntries; ++n) EXPECT_EQ(again.Position(n), positions.Position(n)) << n;
}

TEST_F(DisplaySizeTest, PlaceFromEntry) {
  positions.SetPosition(1, {100, 50, 700, 450});
  const WindowRect owner{0, 0, 800, 600};
  const WindowRect window{5, 5, 305, 205};  // 300 x 200

  // With sizing, the stored rectangle is used whole and shifted by the last argument: 100+25,
  // 50+25, 700+25, 450+25. Only moving keeps the window's own 300 x 200, and it alone asks for the
  // window to be brought to the top.
  WindowPlacement sized = positions.PlaceWindow(owner, window, true, 1, 0, 0, 25);
  EXPECT_EQ(sized.rect, (WindowRect{125, 75, 725, 475}));
  EXPECT_FALSE(sized.bringToTop);

  WindowPlacement moved = positions.PlaceWindow(owner, window, false, 1, 0, 0, 25);
  EXPECT_EQ(moved.rect, (WindowRect{125, 75, 425, 275}));
  EXPECT_TRUE(moved.bringToTop);

  positions.SetPosition(2, {1900, 20, 2500, 620});
  // An off-screen entry is clamped when used, and the clamped value replaces what was stored.
  EXPECT_EQ(positions.PlaceWindow(owner, window, true, 2, 0, 0, 0).rect, (WindowRect{0, 20, 1920, 620}));
  EXPECT_EQ(positions.Position(2), (WindowRect{0, 20, 1920, 620}));
}

// The empty entry 3 and the missing entry 16 both fall back to a spot beside the owner. A dx of -2
// puts the left at the owner's right, and a dx of 0 or more adds to the owner's left. A dy of -3,
// -4, -2 or -1 aligns the top, aligns the bottom, goes below the owner or centres, where 200 +
// (600 - 100) / 2 = 450. A dy of 0 or more adds to the owner's top.
TEST_F(DisplaySizeTest, PlaceBesideOwner) {
  const WindowRect owner{100, 200, 900, 800};  // 800 x 600
  const WindowRect window{0, 0, 300, 100};     // 300 x 100
  positions.SetPosition(3, {1, 2, 3, 0});      // empty: bottom 0
  const struct {
    const char* name;
    int n, dx, dy;
    std::int32_t x, y;
  } cases[] = {
      {"right of owner, top at top", 3, -2, -3, 900, 200},
      {"left + dx, bottom at bottom", 3, 10, -4, 110, 700},
      {"top at owner's bottom", 3, 0, -2, 100, 800},
      {"centred vertically", 3, 0, -1, 100, 450},
      {"owner's top + dy", 3, 0, 30, 100, 230},
      {"no such entry", 16, 0, 30, 100, 230},
      {"x off screen", 3, 1800, 0, 0, 200},
      {"x at W - 100", 3, 1720, 0, 0, 200},
      {"x just inside", 3, 1719, 0, 1819, 200},
      {"y negative", 3, 0, -300, 100, 0},
      {"y at H - 100", 3, 0, 780, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Off-screen results move to 0: 100+1720 reaches 1820 = 1920 - 100 and 200+780 reaches 980,
    // while 100+1719 = 1819 stays.
    const WindowPlacement p = positions.PlaceWindow(owner, window, false, c.n, c.dx, c.dy, 25);
    EXPECT_EQ(p.rect, (WindowRect{c.x, c.y, c.x + 300, c.y + 100}));
    EXPECT_TRUE(p.bringToTop);
  }
  ui.screen.reset();
  // Without a screen nothing is clamped, giving 100+1800 and 200-300. Sizing has no effect when
  // the entry is empty, so the window keeps its 300 x 100.
  EXPECT_EQ(positions.PlaceWindow(owner, window, true, 3, 1800, -300, 0).rect, (WindowRect{1900, -100, 2200, 0}));
}

// Adding 250 to INT32_MAX, or taking a width of INT32_MAX - INT32_MIN, would overflow 32 bits;
// both placements stop at INT32_MAX instead of wrapping around.
TEST_F(DisplaySizeTest, WildEntriesDoNotOverflow) {
  ui.screen.reset();
  positions.SetPosition(0, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX});
  const WindowRect window{INT32_MIN, 0, INT32_MAX, 10};
  EXPECT_EQ(positions.PlaceWindow({}, window, true, 0, 0, 0, 250).rect,
            (WindowRect{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}));
  EXPECT_EQ(positions.PlaceWindow({}, window, false, 0, 0, 0, 250).rect,
            (WindowRect{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}));
}

TEST_F(DisplaySizeTest, Remember) {
  EXPECT_TRUE(positions.RememberWindow({125, 75, 725, 475}, 0, 25));
  EXPECT_EQ(positions.Position(0), (WindowRect{100, 50, 700, 450}));
  // Removing the offset gives 10-25 = -15 and -30-25 = -55, both below 0, so the rectangle is
  // moved to 0,0 and keeps its 300 x 200.
  EXPECT_TRUE(positions.RememberWindow({10, -30, 310, 170}, 1, 25));  // top -55: keeps the height
  EXPECT_EQ(positions.Position(1), (WindowRect{0, 0, 300, 200}));
  // An entry number outside 0 to 15 stores nothing and returns false.
  EXPECT_FALSE(positions.RememberWindow({1, 2, 3, 4}, 16, 0));
  EXPECT_FALSE(positions.RememberWindow({1, 2, 3, 4}, -1, 0));
  positions.ClearPositions();
  for (int n = 0; n < WindowPositions::kEntries; ++n) EXPECT_EQ(positions.Position(n), WindowRect{});
}

}  // namespace
}  // namespace v2
