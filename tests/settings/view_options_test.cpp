/*
 * Tests ViewOptions, the owner of the [OPTIONS] section. ParseCommands reads short on/off words,
 * SORTORDER and DISPLAYMODE from a line, and WriteSection writes the settings in a form the parser
 * reads back. OptionsState mirrors the five settings with their defaults, so each case lists only
 * what it changes, and StateOf and ExpectState compare a whole object at once.
 */
#include "settings/view_options.h"

#include <string>

#include "support/pending_message.h"
#include "support/section_text.h"

namespace v2 {
namespace {

using OptionsTest = test::PendingMessageTest;

// The defaults are those of a fresh ViewOptions, as the Defaults test checks: status bar on, the
// other two flags off, display mode 14 and sort order GNE.
struct OptionsState {
  bool statusBar = true;
  bool autoDisplay = false;
  bool beep = false;
  int mode = 14;
  std::string sortOrder = "GNE";
};

OptionsState StateOf(const ViewOptions& o) {
  return {o.StatusBarShown(), o.AutoDisplayReference(), o.BeepOnInput(), o.DisplayModeBits(), o.SortOrder()};
}

void ExpectState(const ViewOptions& o, const OptionsState& s) {
  EXPECT_EQ(o.StatusBarShown(), s.statusBar);
  EXPECT_EQ(o.AutoDisplayReference(), s.autoDisplay);
  EXPECT_EQ(o.BeepOnInput(), s.beep);
  EXPECT_EQ(o.DisplayModeBits(), s.mode);
  EXPECT_EQ(o.SortOrder(), s.sortOrder);
}

TEST_F(OptionsTest, Defaults) { ExpectState(ViewOptions{}, OptionsState{}); }

// From the table: SD, ADR and BUI switch their setting on and the same word with a trailing O
// switches it off, and the longer form is tried first, so ADROX stops at X. The return is 3 once
// anything is parsed, 1 for EXIT or a word starting with QUIT, and 0 otherwise. A lone comment
// also returns 0 but still moves pos to the end of the line.
TEST_F(OptionsTest, Parser) {
  const std::string longOrder(30, 'N');
  // The display mode bits, as the writer table shows them, are CHECKBOXES 1, HILIGHTED 2, COLOR 4
  // and BITMAPS 8. When neither 1 nor 2 ends up set, both are added, so COLOR alone gives 4+1+2 =
  // 7. After BITMAPS the parse stops at 20, before COLOR, which leaves 8+1+2 = 11.
  const struct {
    const char* name;
    std::string line;
    int result;
    std::size_t end;
    OptionsState state;
  } cases[] = {
      {"separators and blanks", "SD;BUIO ; DT24", 3, 10, {}},
      {"longer form first", "ADROX", 3, 4, {}},
      {"on forms", "ADR BUI SDO", 3, 11, {false, true, true, 14, "GNE"}},
      {"case ignored", "sdo", 3, 3, {false, false, false, 14, "GNE"}},
      {"last one wins", "SDO SD", 3, 6, {}},
      {"sort order to end of line", "SDO SORTORDER=GNE; SD", 3, 21, {false, false, false, 14, "GNE; SD"}},
      {"sort order after blanks", "SORTORDER=   XYZ", 3, 16, {true, false, false, 14, "XYZ"}},
      {"sort order after a blank without equals", "SORTORDER -DNE", 3, 14, {true, false, false, 14, "-DNE"}},
      {"sort order stops at line end", "SORTORDER=SN\r\n", 3, 14, {true, false, false, 14, "SN"}},
      {"sort order cut to 24", "SORTORDER=" + longOrder, 3, 40, {true, false, false, 14, std::string(24, 'N')}},
      {"empty sort order", "SORTORDER=", 3, 10, {true, false, false, 14, ""}},
      {"display mode out of order", "DISPLAYMODE=BITMAPS+COLOR", 3, 20, {true, false, false, 11, "GNE"}},
      {"colour alone", "DISPLAYMODE=COLOR", 3, 17, {true, false, false, 7, "GNE"}},
      {"every word", "DISPLAYMODE=CHECKBOXES+HILIGHTED+COLOR+BITMAPS", 3, 46, {true, false, false, 15, "GNE"}},
      {"highlight only", "DISPLAYMODE=HILIGHTED", 3, 21, {true, false, false, 2, "GNE"}},
      {"blanks around plus", "displaymode checkboxes + color SD", 3, 33, {true, false, false, 5, "GNE"}},
      {"colour twice sets it once", "DISPLAYMODE=COLOR+CHECKBOXES+COLOR", 3, 34, {true, false, false, 5, "GNE"}},
      {"no words", "DISPLAYMODE", 3, 11, {true, false, false, 3, "GNE"}},
      {"exit", "EXIT", 1, 4, {}},
      {"quit prefix", "QUITX", 1, 4, {}},
      {"nothing after exit applies", "SDO EXIT SD", 1, 8, {false, false, false, 14, "GNE"}},
      {"single Q", "Q", 0, 0, {}},
      {"comment", "// SDO", 0, 6, {}},
      {"comment after command", "SDO // SD", 3, 9, {false, false, false, 14, "GNE"}},
      {"unknown word", "xyz SDO", 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewOptions options;
    std::size_t pos = 0;
    EXPECT_EQ(options.ParseCommands(c.line, pos), c.result);
    EXPECT_EQ(pos, c.end);
    ExpectState(options, c.state);
  }
  EXPECT_EQ(Pending(), "");
}

// The limit is 24 characters, not 24 bytes: the 27 bytes here hold 25 characters, and the cut
// keeps 23 G's and the first two-byte é.
TEST_F(OptionsTest, SortOrderNeverCutInsideACharacter) {
  ViewOptions options;
  std::size_t pos = 0;
  const std::string order = std::string(23, 'G') + "\xC3\xA9\xC3\xA9";  // 25 characters, the last two two-byte
  options.ParseCommands("SORTORDER=" + order, pos);
  EXPECT_EQ(options.SortOrder(), std::string(23, 'G') + "\xC3\xA9");
}

TEST_F(OptionsTest, Writer) {
  const struct {
    OptionsState state;
    std::string text;
  } cases[] = {
      {{}, "[OPTIONS]\nSD\nADRO\nBUIO\nSORTORDER=GNE\nDISPLAYMODE=HILIGHTED+COLOR+BITMAPS\n\n"},
      {{false, true, true, 1, "SN"}, "[OPTIONS]\nSDO\nADR\nBUI\nSORTORDER=SN\nDISPLAYMODE=CHECKBOXES\n\n"},
      {{true, false, false, 3, ""}, "[OPTIONS]\nSD\nADRO\nBUIO\nSORTORDER=\nDISPLAYMODE=CHECKBOXES+HILIGHTED\n\n"},
      {{true, false, false, 13, "G"},
       "[OPTIONS]\nSD\nADRO\nBUIO\nSORTORDER=G\nDISPLAYMODE=CHECKBOXES+COLOR+BITMAPS\n\n"},
      {{true, false, false, 8, "G"},  // neither style: both are set
       "[OPTIONS]\nSD\nADRO\nBUIO\nSORTORDER=G\nDISPLAYMODE=CHECKBOXES+HILIGHTED+BITMAPS\n\n"},
  };
  for (const auto& c : cases) {
    ViewOptions options;
    options.SetStatusBarShown(c.state.statusBar);
    options.SetAutoDisplayReference(c.state.autoDisplay);
    options.SetBeepOnInput(c.state.beep);
    options.SetDisplayModeBits(c.state.mode);
    options.SetSortOrder(c.state.sortOrder);
    std::string out;
    options.WriteSection(out);
    EXPECT_EQ(out, c.text);

    // What is written reads back to the same settings.
    ViewOptions again;
    // The flags start inverted, so a setting that the written text failed to carry would show up
    // as a mismatch after the read.
    again.SetStatusBarShown(!c.state.statusBar);
    again.SetAutoDisplayReference(!c.state.autoDisplay);
    again.SetBeepOnInput(!c.state.beep);
    test::FeedSection(again, out);
    ExpectState(again, StateOf(options));
  }
}

}  // namespace
}  // namespace v2
