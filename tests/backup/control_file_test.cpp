/*
 * Checks the control file object that Control() returns. It covers how headings become per-action
 * line markers, the header, D.EXE path and allowed-drive masks that reads pick up, refusal of
 * FIFOs and oversized files, moving paths to the program drive, loading raw lines, finding a
 * [D.EXE] heading, and writing new or rewritten files. Each test puts its input on the fixture's
 * drives with Write and checks the results through Read, Pending and the object's accessors. Here
 * reads return 1 and loads a line count on success, both 0 on failure, and writes return 0 or -2.
 * The rewrite tests load a file first and then pass a copy of Lines() to WriteControlFile, so that
 * call order is required.
 */
#include "backup/control_file.h"

#include <gtest/gtest.h>

#include <array>

#include "backup_fixture.h"
#include "platform/text_file.h"
#include "support/special_files.h"

namespace v2 {
namespace {

using Markers = std::array<int, kActionCount>;  // Make, Clean, Total, Copy, Delete

// Adds one helper that gathers LinesPresent for every action into a Markers array, so a whole case
// is compared in one EXPECT_EQ.
class ControlFileTest : public test::BackupFixture {
 protected:
  Markers LinesPresent() const {
    Markers m{};
    for (int a = 0; a < kActionCount; ++a) m[a] = backup_.control.LinesPresent(static_cast<Action>(a));
    return m;
  }
};

// One read case: name labels any failure, content is the whole file text, and markers is the
// expected LinesPresent array.
struct ReadCase {
  const char* name;
  const char* content;
  Markers markers;
};

TEST_F(ControlFileTest, HeadingsDecideWhichActionsHaveLines) {
  const ReadCase cases[] = {
      {"copy and delete heading", "[Copy Delete]\n?:\\Data\n", {-1, -1, -1, 0, 0}},
      {"clean needs its brackets", "[Clean Copy]\n?:\\Data\n", {-1, -1, -1, 0, -1}},
      {"clean section", "[Clean]\n?:\\src\\*.ncb\n", {-1, 0, -1, -1, -1}},
      {"mkdir and makedir", "[MkDir]\n?:\\a\n[MakeDir Total]\n?:\\b\n", {0, -1, 0, -1, -1}},
      {"comments end the section", "[Total]\n[Comments]\n?:\\Data\n", {-1, -1, -1, -1, -1}},
      {"quoted path counts", "[Copy]\n\"?:\\My Documents\" /ed.ini\n", {-1, -1, -1, 0, -1}},
      {"real drive line is not a line", "[Copy]\nC:\\Data\n", {-1, -1, -1, -1, -1}},
      {"lower case heading", "  [total mkdir copy delete]  \n   ?:\\x  \n", {0, -1, 0, 0, 0}},
      {"allowed drives then clean at once", "[Allowed Drives]\nASD=ABC\n[Clean]\n?:\\x\n", {-1, 0, -1, -1, -1}},
      {"program headings take no keyword",
       "[Copy [D.EXE]]\n\"?:\\d.exe\"\n[Total [Header]]\n?:\\h\n[MkDir [Comments]]\n?:\\c\n[Delete]\n?:\\x\n",
       {-1, -1, -1, -1, 0}},
  };
  // The same path is rewritten for every case, so each read must replace whatever the previous
  // case left.
  for (const ReadCase& c : cases) {
    Write("C:\\ctl\\t.ini", c.content);
    EXPECT_EQ(Control().ReadControlFile("C:\\ctl\\t.ini"), 1) << c.name;
    EXPECT_TRUE(Control().Valid()) << c.name;
    EXPECT_EQ(LinesPresent(), c.markers) << c.name;
  }
}

TEST_F(ControlFileTest, SummaryOfHeaderDexeAndMasks) {
  Write("C:\\ctl\\t.ini",
        "[D.EXE]\r\n\"?:\\Tools\"\r\n\r\n[Header]\r\n  My nightly backup  \r\n[Allowed Drives]\r\n"
        "ASD=--C\r\nABD = ----E\r\nAMBD ABCDEFGHIJKLMNOPQRSTUVWXYZEXTRA\r\n");
  ASSERT_EQ(Control().ReadControlFile("C:\\ctl\\t.ini"), 1);
  EXPECT_EQ(Control().Header(), "My nightly backup");
  EXPECT_EQ(Control().DexePath(), "C:\\Tools\\d.exe");
  EXPECT_EQ(Control().Allowed().source, "--C");
  EXPECT_EQ(Control().Allowed().backup, "----E");
  EXPECT_EQ(Control().Allowed().multiple, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(Control().Path(), "C:\\ctl\\t.ini");
  // MaskAllows reads a mask by letter position and ignores case. In "--C" only the third place, C,
  // holds a letter, so A is refused and c is allowed.
  EXPECT_FALSE(MaskAllows(Control().Allowed().source, 'A'));
  EXPECT_TRUE(MaskAllows(Control().Allowed().source, 'c'));
  EXPECT_FALSE(MaskAllows(Control().Allowed().backup, 'F'));  // beyond the short mask
}

TEST_F(ControlFileTest, KeyLinesAreUpperCaseAndMasksArePositional) {
  // The bare [Copy] heading keeps the file valid so the read returns 1; a heading with no line is
  // enough, as the first test's Comments case shows.
  Write("C:\\ctl\\t.ini", "[Copy]\n[Allowed Drives]\nASD=C\nasd=--C\nABD=\n");
  ASSERT_EQ(Control().ReadControlFile("C:\\ctl\\t.ini"), 1);
  EXPECT_EQ(Control().Allowed().source, "C");  // the lower-case key was not read
  // "C" sits in A's position, not C's, so it allows no letter at all.
  for (char letter : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
    EXPECT_FALSE(MaskAllows(Control().Allowed().source, letter)) << letter;
  EXPECT_EQ(Control().Allowed().backup, kAllDrives);  // an empty value changes nothing
}

// Each case is the first non-blank line after [D.EXE]. An empty quote falls back to C:\Prog\d.exe,
// and a drive letter is swapped for the file's drive C while a name already ending in D.EXE is
// kept. A UNC path stays as written, and anything else gets \d.exe appended.
TEST_F(ControlFileTest, DexeLineRules) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"\"", "C:\\Prog\\d.exe"},
      {"\"E:\\Old\\D.EXE\"", "C:\\Old\\D.EXE"},
      {"\\\\server\\d.exe", "\\\\server\\d.exe"},
      {"x", "x\\d.exe"},
  };
  for (const auto& [line, expected] : cases) {
    Write("C:\\ctl\\t.ini", std::string("[D.EXE]\n\n") + line + "\n");
    ASSERT_EQ(Control().ReadControlFile("C:\\ctl\\t.ini"), 1) << line;
    EXPECT_EQ(Control().DexePath(), expected) << line;
  }
}

TEST_F(ControlFileTest, FailedReads) {
  // A missing file quotes its path in the message; the invalid-data message below does not.
  EXPECT_EQ(Control().ReadControlFile("C:\\ctl\\missing.ini"), 0);
  EXPECT_EQ(Pending(), "INI File Not Found: \"C:\\ctl\\missing.ini\"");
  reporter.Discard();

  Write("C:\\ctl\\plain.ini", "[Header]\nx\n[Other]\n?:\\Data\n");
  EXPECT_EQ(Control().ReadControlFile("C:\\ctl\\plain.ini"), 0);
  EXPECT_EQ(Pending(), "Invalid INI Control file data: C:\\ctl\\plain.ini");
  EXPECT_FALSE(Control().Valid());
  EXPECT_TRUE(Control().Header().empty());
}

TEST_F(ControlFileTest, FifoAndHugeFilesAreRefusedByName) {
  // The FIFO and a sparse file one byte over kMaxTextFileBytes must be refused by kind and size;
  // Released() staying false at the end shows no call opened the FIFO for reading.
  MakeDirs({"C:\\ctl"});
  const test::Fifo fifo(Host("C:\\ctl\\fifo.ini"));
  test::MakeSparseFile(Host("C:\\ctl\\huge.ini"), kMaxTextFileBytes + 1);
  const struct {
    const char* path;
    const char* message;
  } cases[] = {
      {"C:\\ctl\\fifo.ini", "Not a Regular File: \"C:\\ctl\\fifo.ini\""},
      {"C:\\ctl\\huge.ini", "File Too Large (over 64 MB): \"C:\\ctl\\huge.ini\""},
  };
  for (const auto& c : cases) {
    // Discarding before each call leaves only that call's message in Pending; IsControlFile's
    // message is not checked.
    reporter.Discard();
    EXPECT_EQ(Control().ReadControlFile(c.path), 0) << c.path;
    EXPECT_EQ(Pending(), c.message);
    reporter.Discard();
    EXPECT_EQ(Control().LoadControlLines(c.path), 0) << c.path;
    EXPECT_EQ(Pending(), c.message);
    EXPECT_EQ(Control().IsControlFile(c.path, 'C'), 0) << c.path;
  }
  // Saving never puts a file in the FIFO's place.
  reporter.Discard();
  // This is the same -2 refusal code that the illegal names and unopenable paths get further down.
  EXPECT_EQ(Control().WriteControlFile({}, nullptr, "C:\\ctl\\fifo.ini", 'C'), -2);
  EXPECT_EQ(Pending(), "Not a Regular File: \"C:\\ctl\\fifo.ini\"");
  EXPECT_EQ(files_.FileExists("C:\\ctl\\fifo.ini"), PathKind::kFile);
  EXPECT_FALSE(fifo.Released()) << "a reader waited on the FIFO";
}

TEST_F(ControlFileTest, ProgramDriveRule) {
  // Any drive letter is replaced by C, the program drive here; a path without a drive is left
  // alone.
  EXPECT_EQ(Control().ApplyProgramDrive("D:\\x\\y.ini"), "C:\\x\\y.ini");
  EXPECT_EQ(Control().ApplyProgramDrive("relative.ini"), "relative.ini");

  Write("C:\\x\\y.ini", "[Copy]\n?:\\Data\n");
  // Reading through E: loads the file written on C, and Path() records the C: form.
  // LoadControlLines does the same with a lower-case g: and returns the file's two lines.
  ASSERT_EQ(Control().ReadControlFile("E:\\x\\y.ini"), 1);
  EXPECT_EQ(Control().Path(), "C:\\x\\y.ini");
  EXPECT_EQ(Control().LoadControlLines("g:\\x\\y.ini"), 2);
  EXPECT_EQ(Control().LoadedPath(), "C:\\x\\y.ini");
  // A host path is given its drive first.
  EXPECT_EQ(Control().ReadControlFile(Host("E:\\") + "/x/../x/y.ini"), 1);
}

// An 8195-character line loads whole, while one with more after it breaks after 8195 characters,
// which here is where \tail begins. Both line endings split, a blank line stays as an empty entry,
// and a last line without a newline still counts: 8 lines in all.
TEST_F(ControlFileTest, LoadLinesKeepsTextAndSplitsLongLines) {
  const std::string exact(8195, 'a');
  const std::string longer = std::string(8195, 'b') + "\\tail";
  Write("C:\\ctl\\t.ini", "[Copy]\r\n?:\\a\\b\\c\n\xE9t\xE9\r\n" + exact + "\n" + longer + "\r\n\r\nlast");
  ASSERT_EQ(Control().LoadControlLines("C:\\ctl\\t.ini"), 8);
  const ControlLines& lines = Control().Lines();
  EXPECT_EQ(lines[0].text, "[Copy]");
  EXPECT_EQ(lines[1].text, "?:\\a\\b\\c");
  EXPECT_EQ(lines[1].backslashes, 3);
  EXPECT_EQ(lines[1].kind, 1);
  EXPECT_EQ(lines[2].text, "\xC3\xA9t\xC3\xA9");  // Latin-1 bytes become UTF-8
  EXPECT_EQ(lines[3].text, exact);
  EXPECT_EQ(lines[4].text, std::string(8195, 'b'));
  EXPECT_EQ(lines[5].text, "\\tail");
  EXPECT_EQ(lines[6].text, "");
  EXPECT_EQ(lines[7].text, "last");
}

TEST_F(ControlFileTest, LoadFailures) {
  // The content flag is set beforehand to see which failures reset it.
  Control().Changes().content = true;
  EXPECT_EQ(Control().LoadControlLines(""), 0);
  EXPECT_EQ(Pending(), "Failed to Load INI file data: ");
  reporter.Discard();
  EXPECT_EQ(Control().LoadControlLines("C:\\none.ini"), 0);
  EXPECT_EQ(Pending(), "Failed to Load INI file data: C:\\none.ini");
  reporter.Discard();
  // An empty path or a missing file fails without touching the change flags.
  EXPECT_TRUE(Control().Changes().content);

  Write("C:\\empty.ini", "");
  // An empty file fails with the same message but clears the content flag.
  EXPECT_EQ(Control().LoadControlLines("C:\\empty.ini"), 0);
  EXPECT_EQ(Pending(), "Failed to Load INI file data: C:\\empty.ini");
  EXPECT_FALSE(Control().Changes().content);
}

TEST_F(ControlFileTest, IsControlFile) {
  // a.ini holds a [d.exe] heading after another line, padded with spaces and in lower case; b.ini
  // has only an action heading.
  Write("C:\\a.ini", "x\n  [d.exe]  \n");
  Write("C:\\b.ini", "[Copy]\n?:\\x\n");
  EXPECT_EQ(Control().IsControlFile("C:\\a.ini", 'C'), 1);
  // A ?: path takes the drive passed in: 'C' finds C:\a.ini, while 'E' looks for E:\a.ini, which
  // does not exist.
  EXPECT_EQ(Control().IsControlFile("?:\\a.ini", 'C'), 1);
  EXPECT_EQ(Control().IsControlFile("?:\\a.ini", 'E'), 0);
  EXPECT_EQ(Control().IsControlFile("C:\\b.ini", 'C'), 0);
  EXPECT_EQ(Control().IsControlFile("C:\\none.ini", 'C'), 0);
  EXPECT_EQ(Control().IsControlFile("", 'C'), 0);
  // None of these calls leaves a message, not even the failing ones.
  EXPECT_EQ(Pending(), "");
}

// The exact bytes a new file gets when saved as C:\Backups\mine. Its own path appears in the
// Comments block, the D.EXE line and the last line use its directory with ?: for the drive, and
// the source and backup masks allow every drive. The Header line is the same in every rewrite
// below.
const char* const kFreshLayout =
    "[Comments]\r\n"
    "Source to Backup Directories defined in \"C:\\Backups\\mine.ini\"\r\n"
    "Made by Vellory2, the personal data backup program; see its help for this file's layout\r\n"
    "Use: [Drive:\\Path\\]Vellory2 File=[Drive:\\Path\\]mine.ini any_vellory2_arguements\r\n"
    "Lines to be processed must start with ?:\\\r\n"
    "D.EXE is a standalone program and is not used by Vellory2, only Vellory\r\n"
    "D.EXE is included for backwards compatability only\r\n"
    "D.EXE and Vellory2 Arguement Lines are iarg= carg= and darg=\r\n"
    "\r\n"
    "[D.EXE]\r\n"
    "\"?:\\Backups\\d.exe\"\r\n"
    "\r\n"
    "[Header]\r\n"
    "*** Source Files to Backup Control Program Mo 1/2/26 3:04:05 ***\r\n"
    "\r\n"
    "[Allowed Drives]\r\n"
    "ASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
    "ABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
    "AMBD=--------------------------\r\n"
    "\r\n"
    "[Clean]\r\n"
    "REM Must be all Non-System File Specifications, Wildcards allowed\r\n"
    "REM \"iarg=/fm/a-s/del/s/e\"\r\n"
    "REM To use iarg, copy to a new line before the desired Clean command. Multiple iarg allowed.\r\n"
    "REM \"?:\\sources\\*.ncb\"\r\n"
    "REM \"?:\\bes\\m7\\buildlog.*\"\r\n"
    "\r\n"
    "[Total Mkdir Copy Delete]\r\n"
    "REM May be mixed Non-System Directory or File Specifications\r\n"
    "REM carg=/fm/a-s/cp/s/rs/nf/e\r\n"
    "REM darg=/fm/a-s/del/s/rs/nm/e\r\n"
    "REM To use carg/darg, copy to a new line before the desired command. Multiple carg/darg allowed.\r\n"
    "REM carg/darg are cleared after a file save from the Select Directories Dialog.\r\n"
    "\r\n"
    "\"?:\\Backups\" \"/ed.ini\" \"/evellory*.ini\" \"/evellory2.ini\"\r\n"
    "\r\n";

TEST_F(ControlFileTest, NewFileLayoutWithOwnDirectoryLine) {
  MakeDirs({"C:\\Backups"});
  // Changes() holds four flags; all are set so the save must clear each one.
  Control().Changes() = {true, true, true, true};
  // With no lines and no extension given, the name gets .ini and the file is built from the
  // default layout.
  ASSERT_EQ(Control().WriteControlFile({}, nullptr, "C:\\Backups\\mine", 'C'), 0);
  EXPECT_EQ(Read("C:\\Backups\\mine.ini"), kFreshLayout);
  EXPECT_EQ(Control().Path(), "C:\\Backups\\mine.ini");
  EXPECT_TRUE(Control().Valid());
  EXPECT_FALSE(Control().Changes().Any());
  // After the save the object holds the new file. Its directory line sets Make, Total, Copy and
  // Delete but not Clean, whose lines are all REM.
  EXPECT_EQ(LinesPresent(), (Markers{0, -1, 0, 0, 0}));
  EXPECT_EQ(Control().DexePath(), "C:\\Backups\\d.exe");
  EXPECT_EQ(Control().IsControlFile("C:\\Backups\\mine.ini", 'C'), 1);
  // 36 is every line of kFreshLayout, the trailing blank line included.
  EXPECT_EQ(Control().Lines().size(), 36u);

  // Saved again from its own lines, the file comes out the same but for the
  // Clean remark that is no longer quoted.
  ASSERT_EQ(Control().WriteControlFile(ControlLines(Control().Lines()), nullptr, "C:\\Backups\\mine.ini", 'C'), 0);
  std::string again = kFreshLayout;
  // 26 is the length of REM "iarg=/fm/a-s/del/s/e": 4 for "REM ", 2 quotes and 20 characters
  // between them.
  again.replace(again.find("REM \"iarg=/fm/a-s/del/s/e\""), 26, "REM iarg=/fm/a-s/del/s/e");
  EXPECT_EQ(Read("C:\\Backups\\mine.ini"), again);
}

TEST_F(ControlFileTest, RootDirectoryFileHasNoOwnDirectoryLine) {
  // A file in the root directory gets "?:\d.exe", no directory line and so no action line, yet its
  // headings keep it valid. The upper-case .INI extension is kept as given.
  ASSERT_EQ(Control().WriteControlFile({}, nullptr, "C:\\top.INI", 'C'), 0);
  const std::string text = Read("C:\\top.INI");
  EXPECT_NE(text.find("\"?:\\d.exe\""), std::string::npos);
  EXPECT_EQ(text.find("/ed.ini"), std::string::npos);
  EXPECT_EQ(LinesPresent(), (Markers{-1, -1, -1, -1, -1}));
  EXPECT_TRUE(Control().Valid());
}

TEST_F(ControlFileTest, WriteRefusalsAndFailures) {
  // The program's own name is refused in any letter case, with or without .ini or a directory. The
  // message gives only the file name, with the extension written as .ini.
  for (const char* name : {"C:\\Vellory2.ini", "C:\\x\\vellory2", "C:\\VELLORY2.Ini"}) {
    reporter.Discard();
    EXPECT_EQ(Control().WriteControlFile({}, nullptr, name, 'C'), -2) << name;
    EXPECT_TRUE(Pending().starts_with("Illegal User INI Filename: ")) << name;
  }
  EXPECT_EQ(Pending(), "Illegal User INI Filename: VELLORY2.ini");
  EXPECT_EQ(Read("C:\\Vellory2.ini"), "");

  reporter.Discard();
  // An empty name fails with -2 but reports nothing.
  EXPECT_EQ(Control().WriteControlFile({}, nullptr, "", 'C'), -2);
  EXPECT_EQ(Pending(), "");
  EXPECT_EQ(Control().WriteControlFile({}, nullptr, "C:\\no\\such\\dir\\x.ini", 'C'), -2);
  EXPECT_EQ(Pending(), "Unable to open INI File: C:\\no\\such\\dir\\x.ini");
  // None of the failed writes set Path().
  EXPECT_TRUE(Control().Path().empty());
}

TEST_F(ControlFileTest, SaveGoesToTheProgramDrive) {
  // E:\b exists as well, so writing to C: is a choice of drive and not forced by a missing
  // directory.
  MakeDirs({"C:\\b", "E:\\b"});
  ASSERT_EQ(Control().WriteControlFile({}, nullptr, "E:\\b\\backup", 'C'), 0);
  EXPECT_NE(Read("C:\\b\\backup.ini"), "");
  EXPECT_EQ(Read("E:\\b\\backup.ini"), "");
  EXPECT_EQ(Control().Path(), "C:\\b\\backup.ini");
}

TEST_F(ControlFileTest, RewriteKeepsUserLinesAndReplacesProgramBlocks) {
  // The rewrite replaces Comments, D.EXE and Header with generated text and adds Allowed Drives
  // from the edited masks. It keeps the Copy lines as written, and in Clean it swaps the leading
  // remark and blank for the standard remarks while keeping the rest.
  MakeDirs({"C:\\ctl"});
  Write("C:\\ctl\\u.ini",
        "[Comments]\nold comment\n?:\\not\\a\\line\n"
        "[D.EXE]\n\"?:\\old\\d.exe\"\n"
        "[Header]\nold header\n"
        "[Copy]\ncarg=/fm/a-s/cp/s/e\n?:\\Data\n\"?:\\My Documents\" /ed.ini\n\n"
        "[Clean]\nREM old remark\n\n?:\\src\\*.ncb\niarg=/x\n?:\\tmp\\*.tmp\n");
  ASSERT_GT(Control().LoadControlLines("C:\\ctl\\u.ini"), 0);
  // Masks set between load and write are what gets saved, each padded with dashes to 26 places:
  // "--C" becomes --C followed by 23 dashes.
  Control().Allowed().source = "--C";
  Control().Allowed().multiple = "----EFG";
  ASSERT_EQ(Control().WriteControlFile(ControlLines(Control().Lines()), nullptr, "C:\\ctl\\u.ini", 'C'), 0);
  const std::string text = Read("C:\\ctl\\u.ini");
  // Comparing from [D.EXE] onward leaves the regenerated Comments block out.
  const std::string body = text.substr(text.find("[D.EXE]"));
  EXPECT_EQ(body,
            "[D.EXE]\r\n\"?:\\ctl\\d.exe\"\r\n\r\n"
            "[Header]\r\n*** Source Files to Backup Control Program Mo 1/2/26 3:04:05 ***\r\n\r\n"
            "[Allowed Drives]\r\nASD=--C-----------------------\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
            "AMBD=----EFG-------------------\r\n\r\n"
            "[Copy]\r\ncarg=/fm/a-s/cp/s/e\r\n?:\\Data\r\n\"?:\\My Documents\" /ed.ini\r\n\r\n"
            "[Clean]\r\nREM Must be all Non-System File Specifications, Wildcards allowed\r\n"
            "REM iarg=/fm/a-s/del/s/e\r\n"
            "REM To use iarg, copy to a new line before the desired Clean command. Multiple iarg allowed.\r\n"
            "REM \"?:\\sources\\*.ncb\"\r\nREM \"?:\\bes\\m7\\buildlog.*\"\r\n\r\n"
            "?:\\src\\*.ncb\r\niarg=/x\r\n?:\\tmp\\*.tmp\r\n");
  EXPECT_EQ(text.find("old comment"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '['), 6 + 2);  // two in the [Comments] block's Use line
  // The padded mask that was saved is also what the object holds afterwards.
  EXPECT_EQ(Control().Allowed().source, "--C-----------------------");
  EXPECT_EQ(LinesPresent(), (Markers{-1, 0, -1, 0, -1}));
}

// A [Clean] heading that names other actions too keeps the argument lines at
// its start: they set the options of those actions' lines.
TEST_F(ControlFileTest, RewriteKeepsArgumentLinesAtTheStartOfACleanSection) {
  MakeDirs({"C:\\ctl"});
  // carg and DARG come right after the remark, so they stay while REM old remark is replaced.
  Write("C:\\ctl\\u.ini",
        "[Clean] [Copy Delete]\nREM old remark\ncarg=/fm/a-s/cp/s/e\nDARG=/fm/a-s/del/s/e\n?:\\Data\n");
  ASSERT_GT(Control().LoadControlLines("C:\\ctl\\u.ini"), 0);
  ASSERT_EQ(Control().WriteControlFile(ControlLines(Control().Lines()), nullptr, "C:\\ctl\\u.ini", 'C'), 0);
  const std::string text = Read("C:\\ctl\\u.ini");
  EXPECT_EQ(text.substr(text.find("[Clean] [Copy Delete]")),
            "[Clean] [Copy Delete]\r\nREM Must be all Non-System File Specifications, Wildcards allowed\r\n"
            "REM iarg=/fm/a-s/del/s/e\r\n"
            "REM To use iarg, copy to a new line before the desired Clean command. Multiple iarg allowed.\r\n"
            "REM \"?:\\sources\\*.ncb\"\r\nREM \"?:\\bes\\m7\\buildlog.*\"\r\n\r\n"
            "carg=/fm/a-s/cp/s/e\r\nDARG=/fm/a-s/del/s/e\r\n?:\\Data\r\n");
}

TEST_F(ControlFileTest, RewriteAddsMissingAllowedDrivesAndCleanAfterHeader) {
  MakeDirs({"C:\\ctl"});
  // The file has only Header and Copy sections; the two missing blocks are written with defaults
  // between them.
  Write("C:\\ctl\\h.ini", "[Header]\nold\n\n[Copy]\n?:\\Data\n");
  ASSERT_GT(Control().LoadControlLines("C:\\ctl\\h.ini"), 0);
  ASSERT_EQ(Control().WriteControlFile(ControlLines(Control().Lines()), nullptr, "C:\\ctl\\h.ini", 'C'), 0);
  const std::string text = Read("C:\\ctl\\h.ini");
  EXPECT_EQ(text.substr(text.find("[Header]")),
            "[Header]\r\n*** Source Files to Backup Control Program Mo 1/2/26 3:04:05 ***\r\n\r\n"
            "[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
            "AMBD=--------------------------\r\n\r\n"
            "[Clean]\r\nREM Must be all Non-System File Specifications, Wildcards allowed\r\n"
            "REM iarg=/fm/a-s/del/s/e\r\n"
            "REM To use iarg, copy to a new line before the desired Clean command. Multiple iarg allowed.\r\n"
            "REM \"?:\\sources\\*.ncb\"\r\nREM \"?:\\bes\\m7\\buildlog.*\"\r\n\r\n"
            "[Copy]\r\n?:\\Data\r\n");
  // No [D.EXE] section: still a valid control file through its Copy heading.
  EXPECT_TRUE(Control().Valid());
  // IsControlFile looks only for a [D.EXE] heading, so a valid file can still give 0.
  EXPECT_EQ(Control().IsControlFile("C:\\ctl\\h.ini", 'C'), 0);
}

}  // namespace
}  // namespace v2
