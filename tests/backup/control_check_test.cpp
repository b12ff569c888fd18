// What --check says of each line of a control file and of the directories
// the lines name: the verdicts, which of them are problems, which stop the
// run and for which actions.

#include "backup/control_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup_fixture.h"

namespace v2::test {
namespace {

// One bit per action, the same form as the stopsFor and takenBy masks.
constexpr unsigned Bit(Action action) { return 1u << action; }

class ControlCheckTest : public BackupFixture {
 protected:
  ControlCheckTest() {
    // C:\Data holds the file a.txt and the directory Mail. E:\Data exists, but E:\Data\Mail does
    // not, which the missing-directory cases rely on.
    MakeDirs({"C:\\Data\\Mail", "C:\\My Films", "E:\\Data"});
    Write("C:\\Data\\a.txt", "a");
    Settings().source = 'C';
  }

  template <typename Texts>
  ControlCheck Check(const Texts& texts, const std::string& backups = "E", const DriveFiles* files = nullptr) {
    ControlLines lines;
    for (const auto& text : texts) lines.push_back(MakeControlLine(text));
    return CheckControlLines(reporter, lines, files != nullptr ? *files : files_, Settings(), backups);
  }
  ControlCheck Check(std::initializer_list<const char*> texts, const std::string& backups = "E",
                     const DriveFiles* files = nullptr) {
    // Lets a braced list of string literals pick the template.
    return Check<std::initializer_list<const char*>>(texts, backups, files);
  }

  // The checked line of this number (from 1).
  static const CheckedLine& Line(const ControlCheck& check, int number) {
    for (const CheckedLine& line : check.lines)
      if (line.number == number) return line;
    // A number that was never checked adds a failure and returns an empty line, so the test
    // carries on.
    static const CheckedLine none{};
    ADD_FAILURE() << "line " << number << " not checked";
    return none;
  }

  static std::vector<std::string> Findings(const ControlCheck& check) {
    std::vector<std::string> texts;
    for (const CheckFinding& finding : check.findings) texts.push_back(finding.text);
    return texts;
  }

  // The host directory of a drive, named in lower case as in the fixture's drive table: 'E' gives
  // the temporary directory plus "/e".
  std::string Root(char letter) const { return dir_.Path() + "/" + static_cast<char>(letter - 'A' + 'a'); }
};

// Each line is checked as the last line below the lines before it.
TEST_F(ControlCheckTest, VerdictOfEveryKindOfLine) {
  const std::string c = Root('C'), e = Root('E');
  const std::string hostData = c + "/Data", hostFilms = c + "/My Films", hostOnE = e + "/Data";
  struct Case {
    std::vector<std::string> lines;
    std::string verdict;
    bool problem;
    unsigned stopsFor;
  };
  // A misspelt word is suggested within two edits of a keyword: "Cxxy" is two substitutions from
  // COPY, "Cpy" one deletion. Nothing is suggested for "Cxxx", three away, or for a two-letter
  // word. "Copy2" is taken as Copy without comment.
  const Case cases[] = {
      // Headings and what a misspelt word in them means.
      {{"[Mkdir Copy Delete]"}, "heading of Make, Copy, Delete", false, 0},
      {{"[Clean]"}, "heading of Clean", false, 0},
      {{"[Mkdir Copy Delet]"}, "heading of Make, Copy; \"Delet\" names no action (DELETE?)", true, 0},
      {{"[Copy Clean]"},
       "heading of Copy; \"Clean\" names no action here: Clean needs the heading [Clean] of its own",
       true,
       0},
      {{"[Copy2 Backups]"}, "heading of Copy; \"Backups\" names no action", true, 0},
      {{"[Backups]"}, "heading of no action: every line below it is ignored", true, 0},
      // Two edits from a keyword is a likely typo, three is not; nor is a word of two letters.
      {{"[Cxxy]"}, "heading of no action: every line below it is ignored; \"Cxxy\" names no action (COPY?)", true, 0},
      {{"[Cxxx]"}, "heading of no action: every line below it is ignored", true, 0},
      {{"[Cpy]"}, "heading of no action: every line below it is ignored; \"Cpy\" names no action (COPY?)", true, 0},
      {{"[Cp]"}, "heading of no action: every line below it is ignored", true, 0},
      {{"[Comments]"}, "comments: ignored, with the lines below it", false, 0},
      {{"[Header]"}, "the header line follows", false, 0},
      {{"[Header]", "My backup"}, "the header text", false, 0},
      {{"[D.EXE]"}, "the D.EXE section: marks a control file", false, 0},
      {{"[D.EXE]", "\"?:\\ctl\""}, "the D.EXE path (kept, never run)", false, 0},
      // Allowed drives, as keys and where they are not taken.
      {{"[Allowed Drives]"}, "the allowed drives follow", false, 0},
      {{"[Allowed Drives]", "ASD=CDE"}, "allowed drives (source)", false, 0},
      {{"[Allowed Drives]", "ASD=C", "ABD=E"}, "allowed drives (backup)", false, 0},
      {{"[Allowed Drives]", "AMBD=EF"}, "allowed drives (multiple backup)", false, 0},
      {{"[Allowed Drives]", "asd=C"}, "ignored: a key in lower case is not recognised; write ASD=C", true, 0},
      {{"[Copy]", "abd=E"},
       "ignored: a key in lower case is not recognised; write ABD=E right below [Allowed Drives]",
       true,
       0},
      {{"[Allowed Drives]", "", "ASD=C"},
       "ignored: allowed drives count only in the lines right below [Allowed Drives], with no blank line between",
       true,
       0},
      // Argument lines: the run stops at the first line that takes bad options, not here.
      {{"[Copy]", "CARG=/fm/cp/s"}, "options of the Copy lines below: /fm/cp/s", false, 0},
      {{"[Copy]", "CARG="}, "options of the Copy lines below: the default ones", false, 0},
      {{"[Copy]", "CARG=/s Music"},
       "options of the Copy lines below: /s Music; \"Music\" is not an option: the run stops (a path with blanks "
       "needs quotes)",
       true,
       0},
      {{"[Clean]", "IARG=/s \"/e"},
       "options of the Clean lines below: /s \"/e; a quote in the options is never closed: the run stops",
       true,
       0},
      {{"[Mkdir Delete]", "CARG=/s"}, "ignored: CARG= counts only below a Copy heading", true, 0},
      // Path lines.
      {{"[Mkdir Copy Delete]", "?:\\Data"}, "Make, Copy, Delete: C:\\Data -> E:\\Data (off now: Make)", false, 0},
      {{"[Copy]", "\"?:\\My Films\" /ed.ini"}, "Copy: C:\\My Films -> E:\\My Films; options /ed.ini", false, 0},
      {{"[Copy Delete]", "?:\\Data Mail"},
       "Copy, Delete: C:\\Data -> E:\\Data; options Mail; \"Mail\" is not an option: the run stops (a path with "
       "blanks needs quotes)",
       true,
       Bit(kCopy) | Bit(kDelete)},
      {{"[Copy]", "CARG=/s Music", "?:\\Data"}, "Copy: C:\\Data -> E:\\Data", false, Bit(kCopy)},
      {{"[Copy Delete]", "\"?:\\Data"},
       "the closing quote is missing: the run stops here",
       true,
       Bit(kCopy) | Bit(kDelete)},
      {{"[Clean]", "?:\\Data\\*.obj"}, "Clean: C:\\Data\\*.obj", false, 0},
      {{"[Clean]", "?:\\Data\\*.*"}, "Clean: C:\\Data\\*.*; Clean deletes every file under C:\\Data", false, 0},
      {{"[Clean]", "?:\\Data\\Mail"},
       "Clean: C:\\Data\\Mail; Clean names a folder: the run refuses it and deletes nothing (a Clean line names "
       "files)",
       true,
       Bit(kClean)},
      {{"[Clean]", "?:\\"},
       "Clean: C:\\; Clean names a drive root: the run refuses it and deletes nothing (a Clean line names files)",
       true,
       Bit(kClean)},
      {{"[Clean]", "?:\\*.*"},
       "Clean: C:\\*.*; Clean matches every file on the drive: the run refuses it and deletes nothing (a Clean line "
       "names files)",
       true,
       Bit(kClean)},
      // Lines no reader takes, with the line to write instead.
      {{"[Copy]", "REM notes"}, "ignored: a remark", false, 0},
      {{"[Backups]", "?:\\Data"}, "ignored: no action heading above it", true, 0},
      {{"[Copy]", "?:/Data/Mail"}, "ignored: forward slashes; write ?:\\Data\\Mail", true, 0},
      {{"[Copy]", "?Data /s"}, "ignored: no ?:\\ placeholder; write ?:\\Data /s", true, 0},
      {{"[Copy]", "C:\\Photos"}, "ignored: names drive C; write ?:\\Photos", true, 0},
      {{"[Copy]", "e:/Photos /s"}, "ignored: names drive E; write ?:\\Photos /s", true, 0},
      {{"[Copy]", hostData}, "ignored: a host path; write ?:\\Data (C is " + c + ")", true, 0},
      {{"[Copy]", "\"" + hostFilms + "\""}, "ignored: a host path; write \"?:\\My Films\" (C is " + c + ")", true, 0},
      {{"[Copy]", hostOnE}, "ignored: a host path; write ?:\\Data (E is " + e + ") and choose SOURCE=E", true, 0},
      {{"[Copy]", "/no/such/drive"},
       "ignored: a host path, and no drive letter covers it (see --list-drives)",
       true,
       0},
      {{"[Copy]", "some words"}, "ignored: not a ?:\\ line", true, 0},
      {{"some words"}, "ignored: not a ?:\\ line", false, 0},
  };
  for (const Case& k : cases) {
    const ControlCheck check = Check(k.lines);
    // The last line is the one judged, and its number is the count of lines.
    const CheckedLine& line = Line(check, static_cast<int>(k.lines.size()));
    EXPECT_EQ(line.text, k.lines.back());
    EXPECT_EQ(line.verdict, k.verdict) << k.lines.back();
    EXPECT_EQ(line.problem, k.problem) << k.lines.back();
    EXPECT_EQ(line.stopsFor, k.stopsFor) << k.lines.back();
  }
}

TEST_F(ControlCheckTest, LinesListedAndTheActionsThatTakeThem) {
  const ControlCheck check = Check({"[Comments]", "?:\\Data", "", "[Header]", "Mine", "", "[Clean]", "?:\\Data\\*.obj",
                                    "[Copy Delete]", "?:\\Data"});
  // Blank lines and the lines below [Comments] are not listed.
  std::vector<int> numbers;
  for (const CheckedLine& line : check.lines) numbers.push_back(line.number);
  EXPECT_EQ(numbers, (std::vector<int>{1, 4, 5, 7, 8, 9, 10}));
  EXPECT_EQ(Line(check, 8).takenBy, Bit(kClean));
  EXPECT_EQ(Line(check, 10).takenBy, Bit(kCopy) | Bit(kDelete));
  // A heading line is taken by no action.
  EXPECT_EQ(Line(check, 9).takenBy, 0u);
  EXPECT_TRUE(check.Clean());
}

TEST_F(ControlCheckTest, WithoutABackupDriveOnlyTheSourceIsNamed) {
  // With no backup letters, the verdict has no arrow and no backup directory is looked for.
  const ControlCheck check = Check({"[Copy]", "?:\\Data"}, "");
  EXPECT_EQ(Line(check, 2).verdict, "Copy: C:\\Data");
  EXPECT_TRUE(check.findings.empty());
}

TEST_F(ControlCheckTest, ActionsSwitchedOffAreNamed) {
  Settings().SetAll(kNo);
  Settings().State(kCopy) = kYesConfirm;
  const ControlCheck check = Check({"[Mkdir Clean Total Copy Delete]", "?:\\Data"});
  // Clean is left out even though it is on the heading and off: a Clean line needs a heading of
  // its own.
  EXPECT_EQ(Line(check, 2).verdict, "Make, Total, Copy, Delete: C:\\Data -> E:\\Data (off now: Make, Total, Delete)");
}

TEST_F(ControlCheckTest, MissingDirectoriesAndWhatTheRunDoesAboutThem) {
  const std::string c = Root('C'), e = Root('E');
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    int make;
    std::vector<CheckFinding> findings;
  };
  const Case cases[] = {
      {"source missing under Copy",
       {"[Copy]", "?:\\Gone"},
       kNo,
       {{"Line 2: C:\\Gone is missing on source drive C (" + c + "/Gone): the run stops there", true, Bit(kCopy)}}},
      {"source missing under Make alone",
       {"[Mkdir]", "?:\\Gone"},
       kYesNoConfirm,
       {{"Line 2: C:\\Gone is missing on source drive C (" + c + "/Gone): Make passes over it", true, 0}}},
      {"a file for Total",
       {"[Total]", "?:\\Data\\a.txt"},
       kNo,
       {{"Line 2: C:\\Data\\a.txt names a file: Total needs a directory, the run stops there", true, Bit(kTotal)}}},
      {"a file for Copy: its directory is backed up", {"[Copy]", "?:\\Data\\a.txt"}, kNo, {}},
      {"backup missing, Make off",
       {"[Mkdir Copy]", "?:\\Data\\Mail"},
       kNo,
       {{"Line 2: E:\\Data\\Mail is missing on backup drive E (" + e +
             "/Data/Mail): the run stops there unless Make (MAKE=Y) creates it",
         true, Bit(kCopy)}}},
      {"backup missing, Make on",
       {"[Mkdir Copy]", "?:\\Data\\Mail"},
       kYesNoConfirm,
       {{"Line 2: E:\\Data\\Mail is missing on backup drive E (" + e + "/Data/Mail): Make creates it", false, 0}}},
      {"backup missing for Delete alone",
       {"[Delete]", "?:\\Data\\Mail"},
       kNo,
       {{"Line 2: E:\\Data\\Mail is missing on backup drive E (" + e + "/Data/Mail)", true, 0}}},
      {"Clean lines name files", {"[Clean]", "?:\\Gone\\*.obj"}, kNo, {}},
  };
  for (const Case& k : cases) {
    // Make passes over a missing source directory. With Make on, a missing backup directory is no
    // longer a problem. A missing backup directory under Delete alone is a problem but stops
    // nothing, and Clean paths are not checked for existence.
    Settings().State(kMake) = k.make;
    const ControlCheck check = Check(k.lines);
    ASSERT_EQ(check.findings.size(), k.findings.size()) << k.name;
    for (std::size_t i = 0; i < k.findings.size(); ++i) {
      EXPECT_EQ(check.findings[i].text, k.findings[i].text) << k.name;
      EXPECT_EQ(check.findings[i].problem, k.findings[i].problem) << k.name;
      EXPECT_EQ(check.findings[i].stopsFor, k.findings[i].stopsFor) << k.name;
    }
    // Clean() here is true exactly when there are no findings or the first one is not a problem.
    // Each case has at most one finding.
    EXPECT_EQ(check.Clean(), k.findings.empty() || !k.findings[0].problem) << k.name;
  }
}

TEST_F(ControlCheckTest, EveryBackupDriveIsChecked) {
  // F has Data\Mail but E does not, so the one finding names E only.
  MakeDirs({"F:\\Data\\Mail"});
  const ControlCheck check = Check({"[Copy]", "?:\\Data\\Mail"}, "EF");
  EXPECT_EQ(Findings(check),
            std::vector<std::string>{"Line 2: E:\\Data\\Mail is missing on backup drive E (" + Root('E') +
                                     "/Data/Mail): the run stops there unless Make (MAKE=Y) "
                                     "creates it"});
}

// A backup drive whose root lies in the source drive's tree, or the other
// way round: each pair of lines that meets is named.
TEST_F(ControlCheckTest, BackupAndSourceDirectoriesInsideEachOther) {
  const std::string c = Root('C');
  MakeDirs({"C:\\Data\\Backup\\Data", "C:\\Data\\Backup\\Data\\Mail"});
  DriveFiles nested(*DriveTable::Parse("C=" + c + ";E=" + c + "/Data/Backup"));
  const ControlCheck check = Check({"[Copy]", "?:\\Data", "?:\\Data\\Mail"}, "E", &nested);
  const std::string backup = c + "/Data/Backup";
  EXPECT_EQ(Findings(check), (std::vector<std::string>{
                                 "Line 2: backup directory E:\\Data (" + backup +
                                     "/Data) lies inside source directory C:\\Data (" + c + "/Data) of line 2",
                                 "Line 3: backup directory E:\\Data\\Mail (" + backup +
                                     "/Data/Mail) lies inside source directory C:\\Data (" + c + "/Data) of line 2",
                             }));
  EXPECT_FALSE(check.Clean());

  // The source inside the backup: the backup drive's root is the source's.
  DriveFiles around(*DriveTable::Parse("C=" + c + "/Data/Backup;E=" + c));
  EXPECT_EQ(Findings(Check({"[Copy]", "?:\\Data"}, "E", &around)),
            std::vector<std::string>{"Line 2: source directory C:\\Data (" + backup +
                                     "/Data) lies inside backup directory E:\\Data (" + c + "/Data) of line 2"});
  // A name that merely begins like another is no nesting: "Datax" is not inside "Data".
  dir_.MakeDir("c/Datax/Data");
  // With E's root at c/Datax, E:\Data becomes c/Datax/Data, which is not under c/Data.
  DriveFiles beside(*DriveTable::Parse("C=" + c + ";E=" + c + "/Datax"));
  EXPECT_TRUE(Check({"[Copy]", "?:\\Data"}, "E", &beside).findings.empty());
}

}  // namespace
}  // namespace v2::test
