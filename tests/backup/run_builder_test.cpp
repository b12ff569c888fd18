/*
 * Tests RunBuilder, which turns the control file's action sections into RunNode command lines and,
 * for Make, creates backup directories while it builds. RunFixture supplies host-backed drive
 * letters, a control file at a fixed path, a scripted user interface, and the totals and node list
 * the builder fills. ProcessControlLines builds one action's nodes for one source and backup pair.
 * BuildRunList, after Choose has set the backup letter and the state of each action, runs every
 * pass in order with header nodes between them. Refusals return -2 with a message in Pending(), so
 * each case clears the list and discards the message before the next one.
 */
#include "backup/run_builder.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/text.h"
#include "run_fixture.h"

namespace v2 {
namespace {

class RunBuilderTest : public test::RunFixture {
 protected:
  // The nodes as "code:text" (header texts are the two letters).
  std::vector<std::string> Nodes() const {
    std::vector<std::string> out;
    for (const RunNode& node : list_) out.push_back(std::to_string(node.code) + ":" + node.text);
    return out;
  }
};

TEST_F(RunBuilderTest, CommandLinesOfTheFourActions) {
  MakeDirs({"C:\\Data\\Mail", "E:\\Data\\Mail", "C:\\sources"});
  UseControlFile("[Clean]\n?:\\sources\\*.ncb\n[Total Copy Delete]\n?:\\Data\\Mail\n");
  struct Case {
    int code;
    const char* text;
  };
  // Copy goes from source to backup, and Delete swaps the pair so backup files are checked against
  // the source. Total names only the source, Clean keeps its wild card, and each ends in that
  // action's default argument text.
  const Case cases[] = {
      {kRunCopy, "\"C:\\Data\\Mail\" \"E:\\Data\\Mail\" /fm/a-s/cp/s/rs/nf/e "},
      {kRunDelete, "\"E:\\Data\\Mail\" \"C:\\Data\\Mail\" /fm/a-s/del/s/rs/nm/e "},
      {kRunTotal, "\"C:\\Data\\Mail\" /ts/a-s/e "},
      {kRunClean, "\"C:\\sources\\*.ncb\" /fm/a-s/del/s/e "},
  };
  for (const Case& c : cases) {
    list_.clear();
    ASSERT_EQ(builder_.ProcessControlLines(c.code, 'C', 'E'), 0) << Pending();
    ASSERT_EQ(list_.size(), 1u) << c.code;
    EXPECT_EQ(list_[0].text, c.text);
    EXPECT_EQ(list_[0].code, c.code);
    EXPECT_EQ(list_[0].line, c.code == kRunClean ? 2 : 4);
  }
}

// Headings holding [D.EXE], [Header], [Allowed Drives] or [Comments] take part
// in no action, in a run as in validation and as a save treats them: the D.EXE
// line a save writes under such a heading starts with the placeholder, and a
// save drops the lines under [Comments]. Saving never changes the run.
TEST_F(RunBuilderTest, ProgramHeadingsAreNoActionSections) {
  MakeDirs({"C:\\Data", "E:\\Data", "C:\\ctl"});
  UseControlFile(
      "[Total Mkdir Copy [D.EXE]]\n\"?:\\ctl\\d.exe\"\n[Copy [Header]]\n?:\\ctl\n"
      "[Copy [Allowed Drives]]\n?:\\ctl\n[Copy [Comments]]\n?:\\ctl\n[Copy]\n?:\\Data\n");
  // Only the plain [Copy] section's path survives, as code 6 (kRunCopy); the four program headings
  // contribute nothing.
  const std::vector<std::string> expected = {"6:\"C:\\Data\" \"E:\\Data\" /fm/a-s/cp/s/rs/nf/e "};
  ASSERT_EQ(builder_.ProcessControlLines(kRunCopy, 'C', 'E'), 0) << Pending();
  EXPECT_EQ(Nodes(), expected);
  // Saving rewrites the control file, and building again must give the same single node.
  ASSERT_EQ(Control().WriteControlFile(Control().Lines(), nullptr, "C:\\ctl\\saved.ini", 'C'), 0) << Pending();
  list_.clear();
  ASSERT_EQ(builder_.ProcessControlLines(kRunCopy, 'C', 'E'), 0) << Pending();
  EXPECT_EQ(Nodes(), expected);
}

TEST_F(RunBuilderTest, ArgumentLinesExtrasAndQuotedPaths) {
  MakeDirs({"C:\\a", "C:\\b", "C:\\My Docs", "E:\\a"});
  UseControlFile(
      "[Copy]\n?:\\a\\\nCARG=/fm/a-s/cp/s/e\n?:\\b /ed.ini\n\"?:\\My Docs\" \"/ed*.tmp\"\n"
      "[Other]\n?:\\zz\n[Copy Again]\n?:\\a\nCARG=\n?:\\b\nC:\\a\n?x\n");
  // The trailing backslash of ?:\a is dropped. CARG= replaces the default arguments for the lines
  // after it, and words after a path are appended. [Other] belongs to no action, and lines without
  // a leading ?: (C:\a, ?x) make no node.
  ASSERT_EQ(builder_.ProcessControlLines(kRunCopy, 'C', 'E'), 0) << Pending();
  const std::vector<std::string> expected = {
      "6:\"C:\\a\" \"E:\\a\" /fm/a-s/cp/s/rs/nf/e ",
      "6:\"C:\\b\" \"E:\\b\" /fm/a-s/cp/s/e /ed.ini",
      "6:\"C:\\My Docs\" \"E:\\My Docs\" /fm/a-s/cp/s/e \"/ed*.tmp\"",
      // the argument line holds across sections
      "6:\"C:\\a\" \"E:\\a\" /fm/a-s/cp/s/e ",
      // an empty argument line brings the default back at the next line
      "6:\"C:\\b\" \"E:\\b\" /fm/a-s/cp/s/rs/nf/e ",
  };
  EXPECT_EQ(Nodes(), expected);
  EXPECT_EQ(list_[3].line, 9);
}

TEST_F(RunBuilderTest, VerificationOfSourceAndBackup) {
  MakeDirs({"C:\\Data", "E:\\Data", "C:\\Only"});
  Write("C:\\Data\\note.txt", "x");
  struct Case {
    const char* name;
    const char* control;
    int code;
    int result;
    const char* message;
    const char* node;  // the one node appended, if any
  };
  const Case cases[] = {
      {"missing source", "[Copy]\n?:\\Data\n?:\\Gone\\\n", kRunVerifySource, -2,
       "Invalid Source Drive C Directory: \"C:\\Gone\"", nullptr},
      {"file reduced to its directory", "[Copy]\n?:\\Data\\note.txt\n", kRunVerifySource, 0, "", nullptr},
      {"wild card is no path", "[Copy]\n?:\\Data\\*.txt\n", kRunVerifySource, -2,
       "Invalid Source Drive C Directory: \"C:\\Data\\*.txt\"", nullptr},
      {"missing backup", "[Copy]\n?:\\Data\n?:\\Only\n", kRunVerifyBackup, -2,
       "Invalid Backup Drive E Directory: \"E:\\Only\"", nullptr},
      {"copy of a file lists its directory", "[Copy]\n?:\\Data\\note.txt\n", kRunCopy, 0, "",
       "\"C:\\Data\" \"E:\\Data\" /fm/a-s/cp/s/rs/nf/e "},
      {"copy of a missing directory", "[Copy]\n?:\\Gone\n", kRunCopy, -2,
       "Invalid Source Drive C Directory: \"C:\\Gone\"", nullptr},
      {"delete of a missing directory", "[Delete]\n?:\\Gone\n", kRunDelete, -2,
       "Invalid Source Drive C Directory: \"C:\\Gone\"", nullptr},
      {"total of a file", "[Total]\n?:\\Data\\note.txt\n", kRunTotal, -2,
       "Invalid Source Drive C Directory: \"C:\\Data\\note.txt\"", nullptr},
      {"clean of nothing still runs", "[Clean]\n?:\\Gone\\*.obj\n", kRunClean, 0, "",
       "\"C:\\Gone\\*.obj\" /fm/a-s/del/s/e "},
      {"unclosed quote", "[Copy]\n\"?:\\Data\n", kRunCopy, -2, "Missing Ending \" for: \"?:\\Data", nullptr},
      {"root stays a directory", "[Copy]\n?:\\\n", kRunCopy, 0, "", "\"C:\\\" \"E:\\\" /fm/a-s/cp/s/rs/nf/e "},
  };
  // Verify passes append no node and only check; a file path is reduced to its directory for
  // Verify and Copy, but Total refuses it, and Clean accepts a pattern under a folder that is
  // missing.
  for (const Case& c : cases) {
    UseControlFile(c.control);
    list_.clear();
    EXPECT_EQ(builder_.ProcessControlLines(c.code, 'C', 'E'), c.result) << c.name;
    EXPECT_EQ(Pending(), c.message) << c.name;
    ASSERT_EQ(list_.size(), c.node != nullptr ? 1u : 0u) << c.name;
    if (c.node != nullptr) {
      EXPECT_EQ(list_[0].text, c.node) << c.name;
    }
    reporter.Discard();
  }
}

// A backup directory that is the source directory itself (through another
// letter or a link) holds no second copy: a run would report success with
// no backup at all.
TEST_F(RunBuilderTest, BackupDirectoryThatIsTheSourceItselfFailsVerification) {
  MakeDirs({"C:\\Data", "E:\\Data"});
  ASSERT_EQ(::symlink(Host("C:\\Data").c_str(), Host("E:\\Same").c_str()), 0);
  UseControlFile("[Copy]\n?:\\Data\n");
  EXPECT_EQ(builder_.ProcessControlLines(kRunVerifyBackup, 'C', 'E'), 0) << "a folder of its own";
  EXPECT_EQ(Pending(), "");
  UseControlFile("[Copy]\n?:\\Data\n?:\\Same\n");
  // E:\Same and C:\Same are both links to C:\Data, so the backup directory resolves to the source
  // directory itself and is refused.
  ASSERT_EQ(::symlink(Host("C:\\Data").c_str(), Host("C:\\Same").c_str()), 0);
  EXPECT_EQ(builder_.ProcessControlLines(kRunVerifyBackup, 'C', 'E'), -2);
  EXPECT_EQ(Pending(), "Invalid Backup Drive E Directory: \"E:\\Same\"");
}

TEST_F(RunBuilderTest, CommandLineThatWouldNotFitIsRefused) {
  MakeDirs({"C:\\Data"});
  // The CARG text of over 8100 characters, the two quoted paths and the 78 y's push the command
  // line past 8196 characters, so the line is refused rather than cut, and no node is left.
  UseControlFile("[Copy]\nCARG=/fm" + std::string(8100, 'x') + "\n?:\\Data /e" + std::string(78, 'y') + "\n");
  EXPECT_EQ(builder_.ProcessControlLines(kRunCopy, 'C', 'E'), -2);
  EXPECT_EQ(Pending(), "String Length Exceeded: 8196 Max");
  EXPECT_TRUE(list_.empty());
}

// A plain word after a line's path would reach the engine as one more path,
// and the last path becomes the Reference/Copy To directory: a Delete of the
// source's own files, a copy into the source. Nothing may be made first.
TEST_F(RunBuilderTest, WordsThatWouldBecomePathsStopTheRunBeforeMake) {
  MakeDirs({"C:\\Documents", "C:\\Data", "C:\\src", "E:\\Data"});
  const std::string where = " in Line 2 of \"C:\\ctl\\mine.ini\" (a path with blanks needs quotes)";
  struct Case {
    const char* name;
    const char* control;
    std::array<int, kActionCount> states;
    std::string message;
  };
  // states go by action in the order Make, Clean, Total, Copy, Delete: 0 leaves an action out, 2
  // runs it, and 1 makes Make ask before each directory (see ConfirmedMakeAsksPerDirectory).
  const Case cases[] = {
      {"unquoted blank under Delete",
       "[Delete]\n?:\\Documents Data\n",
       {2, 0, 0, 0, 2},
       "Not an Option: \"Data\"" + where},
      {"unquoted blank under Make, Copy and Delete",
       "[Mkdir Copy Delete]\n?:\\Documents Data\n",
       {2, 0, 0, 2, 2},
       "Not an Option: \"Data\"" + where},
      {"blank after the root",
       "[Mkdir Copy Delete]\n?:\\ Documents\n",
       {2, 0, 0, 2, 0},
       "Not an Option: \"Documents\"" + where},
      {"clean line with a second spec",
       "[Mkdir]\n?:\\Documents\n[Clean]\n?:\\src *.obj\n",
       {2, 2, 0, 0, 0},
       "Not an Option: \"*.obj\" in Line 4 of \"C:\\ctl\\mine.ini\" (a path with blanks needs quotes)"},
      {"total",
       "[Total]\n?:\\Data extra\n[Mkdir]\n?:\\Documents\n",
       {2, 0, 2, 0, 0},
       "Not an Option: \"extra\"" + where},
      {"quoted word", "[Mkdir Copy]\n?:\\Data \"My Stuff\"\n", {2, 0, 0, 2, 0}, "Not an Option: \"My Stuff\"" + where},
      {"comma splits an option as the engine does",
       "[Mkdir Copy]\n?:\\Documents /s1,000K\n",
       {2, 0, 0, 2, 0},
       "Not an Option: \"000K\"" + where},
      {"argument line",
       "[Mkdir Copy]\nCARG=/fm/a-s/cp/s/e D:\\Other\n?:\\Documents\n",
       {2, 0, 0, 2, 0},
       "Not an Option: \"D:\\Other\"" + where},
      {"unclosed quote in the options",
       "[Mkdir Copy]\n?:\\Documents \"/ed.ini\n",
       {2, 0, 0, 2, 0},
       "Missing Ending \" for: \"/ed.ini"},
  };
  // Every case must stop before Make runs: E:\Documents stays missing, no directory is counted and
  // only header nodes reach the list. In the comma case /s1,000K splits into /s1 and 000K, and the
  // second part is no option.
  for (const Case& c : cases) {
    UseControlFile(c.control);
    Choose('E', c.states);
    list_.clear();
    EXPECT_EQ(builder_.BuildRunList(), -2) << c.name;
    EXPECT_EQ(Pending(), c.message) << c.name;
    EXPECT_EQ(files_.FileExists("E:\\Documents"), PathKind::kMissing) << c.name << ": made before the refusal";
    EXPECT_EQ(totals_.directoriesMade, 0u) << c.name;
    for (const RunNode& node : list_) EXPECT_EQ(node.code, kRunHeader) << c.name;
    reporter.Discard();
  }
  // Building one action's lines alone refuses the word as well.
  UseControlFile("[Copy]\n?:\\Data Documents\n");
  list_.clear();
  EXPECT_EQ(builder_.ProcessControlLines(kRunCopy, 'C', 'E'), -2);
  EXPECT_EQ(Pending(), "Not an Option: \"Documents\"" + where);
  EXPECT_TRUE(list_.empty());
}

// Clean lines name files. One that names a folder or a drive root, or whose
// pattern matches every name at a drive root, would empty it: the build
// refuses it before anything is made or deleted. Emptying another folder
// stays allowed.
TEST_F(RunBuilderTest, CleanLinesThatWouldEmptyAFolderOrADriveAreRefused) {
  MakeDirs({"C:\\Data", "C:\\Temp", "C:\\Mount", "E:\\Data"});
  Write("C:\\Data\\keep.txt", "the only copy");
  DriveTable drives = files_.Drives();
  // H maps onto C:\Mount's host folder, so C:\Mount is itself another drive's root and is refused
  // like one.
  drives.Set('H', Host("C:\\Mount"));
  files_.SetDrives(std::move(drives));
  const std::string where = " in Line 4 of \"C:\\ctl\\mine.ini\"";
  struct Case {
    const char* line;
    std::string message;  // empty: allowed
  };
  const Case cases[] = {
      {"?:\\", "Clean Names a Drive Root: \"C:\\\"" + where},
      {"\"?:\\\"", "Clean Names a Drive Root: \"C:\\\"" + where},
      {"?:\\Data\\..", "Clean Names a Drive Root: \"C:\\Data\\..\"" + where},
      {"?:\\Data", "Clean Names a Folder: \"C:\\Data\"" + where},
      {"?:\\data\\", "Clean Names a Folder: \"C:\\data\\\"" + where},
      {"?:\\Mount", "Clean Names a Drive Root: \"C:\\Mount\"" + where},
      {"?:\\*.*", "Clean Matches Every File on the Drive: \"C:\\*.*\"" + where},
      {"?:\\*", "Clean Matches Every File on the Drive: \"C:\\*\"" + where},
      {"?:\\?*", "Clean Matches Every File on the Drive: \"C:\\?*\"" + where},
      {"?:\\Data\\..\\*.*", "Clean Matches Every File on the Drive: \"C:\\Data\\..\\*.*\"" + where},
      {"?:\\Mount\\*.*", "Clean Matches Every File on the Drive: \"C:\\Mount\\*.*\"" + where},
      {"?:\\*.tmp", ""},
      {"?:\\Temp\\*.*", ""},
      {"?:\\Temp\\*", ""},
      {"?:\\Missing", ""},
      {"?:\\Data\\keep.txt", ""},
  };
  for (const Case& c : cases) {
    UseControlFile(std::string("[Mkdir Copy]\n?:\\Data\n[Clean]\n") + c.line + "\n");
    Choose('E', {2, 2, 0, 2, 0});
    list_.clear();
    EXPECT_EQ(builder_.BuildRunList(), c.message.empty() ? 0 : -2) << c.line << ": " << Pending();
    EXPECT_EQ(Pending(), c.message) << c.line;
    if (c.message.empty()) continue;
    for (const RunNode& node : list_) EXPECT_EQ(node.code, kRunHeader) << c.line;
    EXPECT_EQ(totals_.directoriesMade, 0u) << c.line;
    reporter.Discard();
  }
  // A refused line of an action that does not run stops nothing.
  UseControlFile("[Copy]\n?:\\Data\n[Clean]\n?:\\\n");
  // Clean is 0 in these states, so its root line is never checked.
  Choose('E', {0, 0, 0, 2, 0});
  EXPECT_EQ(builder_.BuildRunList(), 0) << Pending();
}

// The versions folder at a drive root is never data: no line of any action
// may name it, or anything in it.
TEST_F(RunBuilderTest, LinesNamingTheVersionsFolderAreRefused) {
  // A stamp folder is made under C's versions folder so the Mkdir case names a real path.
  MakeDirs({"C:\\Data", "E:\\Data", "C:\\.Vellory2Versions\\2026-12-13 023000"});
  const std::string where = " in Line 2 of \"C:\\ctl\\mine.ini\" (the versions of the backup, never data)";
  struct Case {
    const char* control;
    std::string message;  // empty: allowed
  };
  const Case cases[] = {
      {"[Copy]\n?:\\.Vellory2Versions\n", "Versions Folder Refused: \"?:\\.Vellory2Versions\"" + where},
      {"[Mkdir]\n\"?:\\.vellory2versions\\2026-12-13 023000\"\n",
       "Versions Folder Refused: \"?:\\.vellory2versions\\2026-12-13 023000\"" + where},
      {"[Delete]\n\"?:\\.Vellory2Versions\\\"\n", "Versions Folder Refused: \"?:\\.Vellory2Versions\\\"" + where},
      {"[Total]\n?:\\.Vellory2Versions.\n", "Versions Folder Refused: \"?:\\.Vellory2Versions.\"" + where},
      {"[Copy]\n?:\\Data\\.Vellory2Versions\n", ""},
      {"[Copy]\n?:\\.Vellory2Versions2\n", ""},
  };
  // The match ignores case and a trailing dot or backslash, but a versions folder below the root
  // or a longer name is plain data. An allowed case may still fail for some other reason, so only
  // the absence of this message is checked.
  for (const Case& c : cases) {
    UseControlFile(c.control);
    Choose('E', {2, 2, 2, 2, 2});
    list_.clear();
    const int built = builder_.BuildRunList();
    if (c.message.empty()) {
      EXPECT_EQ(Pending().find("Versions Folder Refused"), std::string::npos) << c.control;
    } else {
      EXPECT_EQ(built, -2) << c.control;
      EXPECT_EQ(Pending(), c.message) << c.control;
      for (const RunNode& node : list_) EXPECT_EQ(node.code, kRunHeader) << c.control;
    }
    reporter.Discard();
  }
}

TEST_F(RunBuilderTest, OptionsAfterThePathStayAccepted) {
  MakeDirs({"C:\\My Documents", "E:\\My Documents", "C:\\Data", "E:\\Data"});
  struct Case {
    const char* name;
    const char* control;
    std::array<int, kActionCount> states;
    const char* node;  // the last node
  };
  const Case cases[] = {
      {"quoted path with blanks",
       "[Copy]\n\"?:\\My Documents\" /e*.tmp\n",
       {0, 0, 0, 2, 0},
       "\"C:\\My Documents\" \"E:\\My Documents\" /fm/a-s/cp/s/rs/nf/e /e*.tmp"},
      {"quoted options as the writer puts them",
       "[Copy]\n\"?:\\Data\" \"/ed.ini\" \"/evellory*.ini\"\n",
       {0, 0, 0, 2, 0},
       "\"C:\\Data\" \"E:\\Data\" /fm/a-s/cp/s/rs/nf/e \"/ed.ini\" \"/evellory*.ini\""},
      {"quoted option with blanks",
       "[Delete]\n?:\\Data \"/e old *.bak\"\n",
       {0, 0, 0, 0, 2},
       "\"E:\\Data\" \"C:\\Data\" /fm/a-s/del/s/rs/nm/e \"/e old *.bak\""},
      {"option after a separator",
       "[Clean]\n?:\\Data\\*.obj;/-s\n",
       {0, 2, 0, 0, 0},
       "\"C:\\Data\\*.obj\" /fm/a-s/del/s/e /-s"},
      {"argument line of options",
       "[Total]\n?:\\Data\n[Copy]\nCARG=/fm/a-s/cp/s/e \"/e*.tmp\"\n?:\\Data /-s\n",
       {0, 0, 2, 2, 0},
       "\"C:\\Data\" \"E:\\Data\" /fm/a-s/cp/s/e \"/e*.tmp\" /-s"},
      {"words of an action that does not run",
       "[Mkdir Copy]\n?:\\Data\n[Delete]\n?:\\Data junk\n",
       {0, 0, 0, 2, 0},
       "\"C:\\Data\" \"E:\\Data\" /fm/a-s/cp/s/rs/nf/e "},
  };
  // Options after a path, quoted or not, after a ; separator or on a CARG line, are appended to
  // the node as written; the last case shows that words under Delete are not checked while Delete
  // is off.
  for (const Case& c : cases) {
    UseControlFile(c.control);
    Choose('E', c.states);
    list_.clear();
    ASSERT_EQ(builder_.BuildRunList(), 0) << c.name << ": " << Pending();
    EXPECT_EQ(list_.back().text, c.node) << c.name;
  }
}

TEST_F(RunBuilderTest, PassOrderOverTwoBackupDrives) {
  MakeDirs({"C:\\Data", "F:\\Data", "G:\\Data", "C:\\src"});
  UseControlFile("[Clean]\n?:\\src\\*.obj\n[Total Mkdir Copy Delete]\n?:\\Data\n");
  // Only F and G in this string are letters, so the '*' run goes against F and then G.
  Control().Allowed().multiple = "-----FG";
  Choose('*', {2, 2, 2, 2, 1});
  ASSERT_EQ(builder_.BuildRunList(), 0) << Pending();
  const std::vector<std::string> expected = {
      "0:CF",  // the first pair; Verify source
      "0:CF",
      "0:CG",                                   // Make F, Make G
      "4:\"C:\\src\\*.obj\" /fm/a-s/del/s/e ",  // Clean
      "0:CF",
      "0:CG",                       // Verify backup F, G
      "5:\"C:\\Data\" /ts/a-s/e ",  // Total
      "0:CF",
      "6:\"C:\\Data\" \"F:\\Data\" /fm/a-s/cp/s/rs/nf/e ",
      "0:CG",
      "6:\"C:\\Data\" \"G:\\Data\" /fm/a-s/cp/s/rs/nf/e ",
      "0:CF",
      "7:\"F:\\Data\" \"C:\\Data\" /fm/a-s/del/s/rs/nm/e ",
      "0:CG",
      "7:\"G:\\Data\" \"C:\\Data\" /fm/a-s/del/s/rs/nm/e ",
      "0:C*",
  };
  // Passes follow ActionNames. Verify source comes after the first pair's header, and Make and
  // Verify backup repeat for each backup letter. Clean and Total run once on the source alone,
  // Copy and Delete alternate a header and a command for each letter, and a C* header ends the
  // list.
  EXPECT_EQ(Nodes(), expected);
  // Each header node carries the path of the control file its lines came from.
  EXPECT_EQ(list_[0].controlFilePath, kControlPath);
  EXPECT_EQ(builder_.ActionNames(), "Verify, Make, Clean, Total, Copy, Delete");
}

TEST_F(RunBuilderTest, WhatARunNeeds) {
  MakeDirs({"C:\\Data", "E:\\Data", "C:\\Only"});
  struct Case {
    const char* name;
    const char* control;
    char backup;
    std::array<int, kActionCount> states;
    int result;
    const char* message;
    std::vector<std::string> nodes;
    const char* names;
  };
  const Case cases[] = {
      {"clean alone verifies nothing and needs no backup",
       "[Clean]\n?:\\src\\*.obj\n[Copy]\n?:\\Gone\n",
       ' ',
       {0, 2, 0, 0, 0},
       0,
       "",
       {"0:C ", "4:\"C:\\src\\*.obj\" /fm/a-s/del/s/e "},
       "Verify, Clean"},
      {"total alone verifies the copy lines",
       "[Total]\n?:\\Data\n[Copy]\n?:\\Gone\n",
       ' ',
       {0, 0, 2, 0, 0},
       -2,
       "Invalid Source Drive C Directory: \"C:\\Gone\"",
       {"0:C "},
       "Verify, Total"},
      {"nothing active still verifies",
       "[Copy]\n?:\\Gone\n",
       'E',
       {0, 0, 0, 0, 0},
       -2,
       "Invalid Source Drive C Directory: \"C:\\Gone\"",
       {"0:C "},
       "Verify"},
      {"actions without lines are not active", "[Copy]\n?:\\Data\n", 'E', {2, 2, 2, 0, 1}, 0, "", {"0:C "}, "Verify"},
      {"star without multiple letters",
       "[Copy]\n?:\\Data\n",
       '*',
       {0, 0, 0, 2, 0},
       -2,
       "No Backup Drive Letters Selected",
       {},
       "Verify, Copy"},
      {"missing backup directory stops before any copy",
       "[Copy]\n?:\\Data\n?:\\Only\n",
       'E',
       {0, 0, 0, 2, 0},
       -2,
       "Invalid Backup Drive E Directory: \"E:\\Only\"",
       {"0:CE", "0:CE"},
       "Verify, Copy"},
  };
  // An action counts as active only when the control file has lines for it. Clean alone neither
  // verifies nor needs a backup, but Total, or nothing active at all, still checks the copy lines.
  // A '*' run with no letters in the multiple string fails before any node is made.
  for (const Case& c : cases) {
    UseControlFile(c.control);
    Choose(c.backup, c.states);
    list_.clear();
    EXPECT_EQ(builder_.BuildRunList(), c.result) << c.name;
    EXPECT_EQ(Pending(), c.message) << c.name;
    EXPECT_EQ(Nodes(), c.nodes) << c.name;
    EXPECT_EQ(builder_.ActionNames(), c.names) << c.name;
    reporter.Discard();
  }
}

TEST_F(RunBuilderTest, BuildClearsTheTotals) {
  MakeDirs({"C:\\Data"});
  UseControlFile("[Copy]\n?:\\Data\n");
  totals_.filesCopied = 5;
  totals_.totalBytes = 9;
  Choose(' ', {0, 0, 0, 0, 0});
  ASSERT_EQ(builder_.BuildRunList(), 0);
  // Counters left from an earlier run are zeroed even when no action is active.
  EXPECT_EQ(totals_.ResultSum(), 0u);
  EXPECT_EQ(totals_.totalBytes, 0);
}

TEST_F(RunBuilderTest, RunOnTheReversedUsualPairAsksBeforeAnythingIsMade) {
  MakeDirs({"C:\\Data", "E:\\Data", "E:\\New"});
  UseControlFile("[Mkdir Copy]\n?:\\Data\n?:\\New\n");
  UsualPair& usual = backup_.commands.Usual();
  usual.BeginCommandText();
  usual.Named(false, 'C', 'E');
  usual.Named(true, 'C', 'E');
  // C to E was named as the usual pair, while the run's own text names no letter.
  usual.BeginCommandText();  // the run's own text named no letter
  // With the run's pair reversed to E to C, the builder asks before it makes anything; the
  // scripted interface, given no answer, counts as a refusal.
  builder_.SetUsualPair(&usual);
  Settings().source = 'E';
  Settings().backup = 'C';
  Settings().states = {2, 0, 0, 2, 0};

  EXPECT_EQ(builder_.BuildRunList(), -2);  // nobody answers Yes
  EXPECT_EQ(Pending().rfind("Not run: Source E -> Backup C", 0), 0u) << Pending();
  EXPECT_EQ(ui_.asked.size(), 1u);
  EXPECT_TRUE(list_.empty());
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\New")));

  // A dry run asks nobody: it says the run would be refused.
  MakePlan plan;
  // With a plan set the build only reports, so the question count stays at one.
  builder_.SetPlan(&plan);
  reporter.Discard();
  EXPECT_EQ(builder_.BuildRunList(), -2);
  EXPECT_EQ(ui_.asked.size(), 1u);
  EXPECT_NE(Pending(), "");
  builder_.SetPlan(nullptr);

  reporter.Discard();
  // A Yes lets the build go on, and Make creates New on the backup side, which is C here.
  ui_.answers.push_back({MessageResult::Yes});
  EXPECT_EQ(builder_.BuildRunList(), 0) << Pending();
  EXPECT_TRUE(std::filesystem::is_directory(Host("C:\\New")));
}

class MakeTest : public RunBuilderTest {
 protected:
  void SetUp() override {
    RunBuilderTest::SetUp();
    // C gets a nested folder, two plain folders and a file, while E has only a.
    MakeDirs({"C:\\a\\b\\c", "C:\\x", "C:\\y", "E:\\a"});
    Write("C:\\y\\file.txt", "f");
  }
  bool IsDir(const char* windowsPath) const { return files_.FileExists(windowsPath) == PathKind::kDirectory; }
};

TEST_F(MakeTest, CreatesEveryMissingLevelAndCountsTheLine) {
  UseControlFile("[Mkdir]\n?:\\a\\b\\c\\\n?:\\y\\file.txt\n?:\\nothing\n?:\\a\n");
  Choose('E', {2, 0, 0, 0, 0});
  ASSERT_EQ(builder_.ProcessControlLines(kRunMake, 'C', 'E'), 0) << Pending();
  EXPECT_TRUE(IsDir("E:\\a\\b\\c"));
  EXPECT_TRUE(IsDir("E:\\y"));  // a file makes its directory
  EXPECT_FALSE(IsDir("E:\\nothing"));
  EXPECT_EQ(totals_.directoriesMade, 2u);
  EXPECT_TRUE(ui_.asked.empty());
  // Make creates its directories while the list is built and appends no node.
  EXPECT_TRUE(list_.empty());
}

TEST_F(MakeTest, ConfirmedMakeAsksPerDirectory) {
  UseControlFile("[Mkdir]\n?:\\x\n?:\\y\n");
  Choose('E', {1, 0, 0, 0, 0});
  // Yes for x and No for y: the No cancels with -1 and is reported after one directory was made,
  // and each question beeps.
  ui_.answers = {{MessageResult::Yes}, {MessageResult::No}};
  EXPECT_EQ(builder_.ProcessControlLines(kRunMake, 'C', 'E'), -1);
  EXPECT_EQ(Pending(), "Create Directory Cancelled: \"E:\\y\"");
  ASSERT_EQ(ui_.asked.size(), 2u);
  EXPECT_EQ(ui_.asked[0].text, "Create Directory: \"E:\\x\"");
  EXPECT_EQ(ui_.asked[0].title, "Create Directory");
  EXPECT_EQ(ui_.asked[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(ui_.beeps, 2);
  EXPECT_TRUE(IsDir("E:\\x"));
  EXPECT_FALSE(IsDir("E:\\y"));
  EXPECT_EQ(totals_.directoriesMade, 1u);
}

TEST_F(MakeTest, FailedCreationRetriesThenGivesUp) {
  // A file at E:\x makes creating the directory fail with the system's File exists error.
  Write("E:\\x", "a file in the way");
  UseControlFile("[Mkdir]\n?:\\x\n?:\\y\n");
  Choose('E', {2, 0, 0, 0, 0});
  // Retry repeats the creation once. Ignore or Abort then ends this drive's Make with 1, and only
  // Abort sets AbortRequested.
  for (MessageResult last : {MessageResult::Ignore, MessageResult::Abort}) {
    ui_.asked.clear();
    ui_.answers = {{MessageResult::Retry}, {last}};
    EXPECT_EQ(builder_.ProcessControlLines(kRunMake, 'C', 'E'), 1);
    EXPECT_EQ(Pending(), "Create Directory Failed: \"E:\\x\"");
    ASSERT_EQ(ui_.asked.size(), 2u);
    EXPECT_EQ(ui_.asked[0].title, "Directory Create Failure");
    EXPECT_EQ(ui_.asked[0].buttons, MessageButtons::AbortRetryIgnore);
    EXPECT_EQ(ui_.asked[0].text,
              "Directory Create Failure:\r\nCreate Directory Failed: \"E:\\x\"\r\nError: File exists");
    EXPECT_FALSE(IsDir("E:\\y"));  // Make of this drive ended
    EXPECT_EQ(builder_.AbortRequested(), last == MessageResult::Abort);
    reporter.Discard();
  }
}

TEST_F(MakeTest, DeclinedMakeLetsTheBuildGoOn) {
  UseControlFile("[Mkdir Copy]\n?:\\x\n");
  Choose('E', {1, 0, 0, 2, 0});
  ui_.answers = {{MessageResult::No}};
  // The build goes on, and Verify backup then stops it: E:\x is missing.
  EXPECT_EQ(builder_.BuildRunList(), -2);
  EXPECT_EQ(Pending(), "Create Directory Cancelled: \"E:\\x\"");
}

TEST(RunListTest, ProgressLines) {
  const char* path = "C:\\ctl\\mine.ini";
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {kRunMake, "Make Directories (C->E): \"C:\\ctl\\mine.ini\" (Line 3)"},
      {kRunClean, "Clean Intermediate (C): \"C:\\ctl\\mine.ini\" (Line 3)"},
      {kRunTotal, "Total Files (C): \"C:\\ctl\\mine.ini\" (Line 3)"},
      {kRunCopy, "Copy Files (C->E): \"C:\\ctl\\mine.ini\" (Line 3)"},
      {kRunDelete, "Delete Files (E<-C): \"C:\\ctl\\mine.ini\" (Line 3)"},
      {kRunHeader, "\"C:\\ctl\\mine.ini\""},
  };
  for (const Case& c : cases) {
    const RunNode node{"", "", c.code, 3};
    EXPECT_EQ(ProgressLine(&node, 'C', 'E', path), c.text);
  }
  EXPECT_EQ(ProgressLine(nullptr, 'C', 'E', path), "\"C:\\ctl\\mine.ini\"");
  const std::string longPath = "C:\\" + std::string(400, 'p');
  // A 400-character path is shortened so the line has 299 characters, counted with CharCount.
  EXPECT_EQ(CharCount(ProgressLine(nullptr, 'C', 'E', longPath)), 299u);
}

TEST(RunListTest, ResultLines) {
  RunTotals none;
  // With every counter zero, each line is only the action's title.
  EXPECT_EQ(ResultLines(none), (std::vector<std::string>{
                                   "Make New or Add Source Directories to Backup",
                                   "Clean Intermediate Files on Source",
                                   "Total Size of All Copy Files on Source",
                                   "Copy New/Modified Source Files to Backup",
                                   "Delete Non-Matching Backup Files vs Source",
                               }));
  RunTotals some;
  some.directoriesMade = 1;
  some.filesCleaned = 2;
  some.totalBytes = 1234567;
  some.filesCopied = 1;
  some.directoriesDeleted = 3;
  some.filesDeleted = 1;
  // Counts take singular or plural, Total prints its bytes as a double in default stream form, and
  // Delete shows directories before files.
  EXPECT_EQ(ResultLines(some), (std::vector<std::string>{
                                   "Make New or Add Source Directories to Backup:  1 Dir",
                                   "Clean Intermediate Files on Source:  2 Files",
                                   "Total Size of All Copy Files on Source:  1.23457e+06 Bytes",
                                   "Copy New/Modified Source Files to Backup:  1 File",
                                   "Delete Non-Matching Backup Files vs Source:  3 Dirs  1 File",
                               }));
  EXPECT_EQ(some.ResultSum(), 7u);
}

}  // namespace
}  // namespace v2
