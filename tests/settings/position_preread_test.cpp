/*
 * Checks the start-up pre-read that pulls single sections out of the settings file before the full
 * read. PositionFileFor builds the file name from the executable path. PreReadPositions hands only
 * the lines under [DISPLAY_POSITIONS] to a WindowPositions object, and PreReadSection does the
 * same for another owner's section, here ViewOptions and [OPTIONS]. Lines in other sections are
 * skipped without a report, even when they look like the owner's own commands.
 */
#include "settings/position_preread.h"

#include "settings/view_options.h"
#include "support/pending_message.h"
#include "support/temp_dir.h"

namespace v2 {
namespace {

using PreReadTest = test::PendingMessageTest;

TEST_F(PreReadTest, ReadsOnlyThePositionsSectionSilently) {
  test::TempDir dir;
  // Pos1 under [OPTIONS] and Pos3 under [DATETIME] have the same form as position commands, so
  // entries 1 and 3 staying empty shows that the section is what decides; "nonsense here" and the
  // junk after pos2 raise no report.
  dir.WriteFile("Vellory2.ini",
                "[OPTIONS]\r\nPos1=1, 2, 3, 4\r\nnonsense here\r\n"
                "[DISPLAY_POSITIONS]\r\n//Order is Left, Top, Right, Bottom\r\n"
                "Pos0=10, 20, 810, 620\r\n  pos2 = 5,6,7,8 junk\r\n[DATETIME]\r\nPos3=1,1,9,9\r\n");
  HeadlessUserInterface ui;
  WindowPositions positions(reporter, ui);
  // Only the executable's base name is used, placed in the given directory, not in the
  // executable's own directory.
  const std::string file = PositionFileFor(dir.Path(), "/usr/bin/vellory2");
  EXPECT_EQ(file, dir.Path() + "/Vellory2.ini");
  PreReadPositions(positions, file);
  EXPECT_EQ(positions.Position(0), (WindowRect{10, 20, 810, 620}));
  EXPECT_EQ(positions.Position(2), (WindowRect{5, 6, 7, 8}));
  EXPECT_TRUE(positions.Position(1).Empty());
  EXPECT_TRUE(positions.Position(3).Empty());
  EXPECT_FALSE(reporter.Pending());
}

TEST_F(PreReadTest, FileNamedAfterTheExecutable) {
  test::TempDir dir;
  const struct {
    const char* exe;
    std::string file;
  } cases[] = {
      {"/opt/x/MyBackup", dir.Path() + "/MyBackup.ini"},
      {"/opt/x/Tool.EXE", dir.Path() + "/Tool.ini"},
      // A renamed copy keeps its own positions, as it has its own title and slot.
      {"/opt/x/Vellory2.old", dir.Path() + "/Vellory2.old.ini"},
      {"", ""},
  };
  // Traced on the table: a trailing .EXE is dropped before .ini is added, any other extension such
  // as .old stays in the name, and an empty executable path gives an empty file name.
  for (const auto& c : cases) EXPECT_EQ(PositionFileFor(dir.Path(), c.exe), c.file) << c.exe;
}

TEST_F(PreReadTest, MissingFileAndBadEntryNumber) {
  test::TempDir dir;
  HeadlessUserInterface ui;
  WindowPositions positions(reporter, ui);
  // For the pre-read a missing file is not an error and nothing is reported, whereas
  // SettingsFile::ReadSettings reports the same case.
  PreReadPositions(positions, dir.Path() + "/none.ini");
  EXPECT_FALSE(reporter.Pending());
  PreReadPositions(positions, dir.WriteFile("p.ini", "[DISPLAY_POSITIONS]\nPos16=1,2,3,4\n"));
  // Entries run from 0 to 15, so Pos16 is rejected and the number it read appears in the text.
  EXPECT_EQ(reporter.Text(), "Invalid Display Position Array # (0-15): 16");
}

// The engine on its own takes the sort order the window saved.
TEST_F(PreReadTest, OneSectionOfAnotherOwner) {
  test::TempDir dir;
  const std::string file =
      dir.WriteFile("Vellory2.ini",
                    "[VELLORY2]\r\nSORTORDER=N\r\n[OPTIONS]\r\nSD\r\nSORTORDER=-S\r\nbogus words\r\n"
                    "[DATETIME]\r\nSORTORDER=E\r\n");
  ViewOptions options;
  // Only [OPTIONS] reaches the owner, so the SORTORDER lines under [VELLORY2] and [DATETIME] have
  // no effect, and the unknown "bogus words" line is not reported.
  PreReadSection(options, file);
  EXPECT_EQ(options.SortOrder(), "-S");
  EXPECT_FALSE(reporter.Pending());
}

}  // namespace
}  // namespace v2
