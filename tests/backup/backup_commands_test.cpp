/*
 * Tests for the backup command words, taken through ParseBackupCommands, the command processor and
 * the settings section reader and writer. Each test checks the result code, the five action
 * states, the drive letters, the control file and the pending message left behind.
 * ParseBackupCommands gives 3 when its words were taken and 0 when the first word is unknown or
 * the text is empty. It gives -2 when the first word fails, and -1 when words before a failure
 * took effect. Every test runs on BackupFixture's temporary drives C, E, F and G, with the program
 * in C:\Prog\.
 */
#include "backup/backup_commands.h"

#include <gtest/gtest.h>

#include <array>

#include "backup_fixture.h"

namespace v2 {
namespace {

using States = std::array<int, kActionCount>;  // Make, Clean, Total, Copy, Delete
// The states of a fresh BackupSettings, in the order Make, Clean, Total, Copy, Delete; 0 stands
// for N, 1 for Y and 2 for YN, as the cases below show. A case expecting these states after result
// 0 proves that the text changed nothing.
constexpr States kDefaults{0, 2, 2, 2, 1};

class BackupCommandsTest : public test::BackupFixture {
 protected:
  BackupCommands& Commands() { return backup_.commands; }
  // Parses from position 0 and hands back, through `stop`, the position where ParseBackupCommands
  // left `pos`.
  int Parse(std::string_view text, std::size_t* stop = nullptr) {
    std::size_t pos = 0;
    const int result = Commands().ParseBackupCommands(text, pos);
    if (stop != nullptr) *stop = pos;
    return result;
  }
  States CurrentStates() const { return backup_.settings.states; }
};

struct WordCase {
  const char* text;
  bool ancd;  // allow-no-confirm-delete before the text
  int result;
  States states;
  std::size_t stop;  // where parsing stopped; npos for the end
};

// An unknown word after taken words still gives 3, and `stop` points at that word: "  ;  ; COPY=N
// SD" stops at 14, the S of SD. An unknown first word gives 0: "COPYX" stops at 4, on the X. A
// "//" remark runs to the end of the text. YN on Delete gives 2 only with ANCD, whether set
// beforehand or given earlier in the text. Otherwise it gives 1.
TEST_F(BackupCommandsTest, WordLoop) {
  constexpr auto end = std::string_view::npos;
  // The DUPLICATE, SYNC and COPY/DELETE words set every state. The actions they leave out go to 0:
  // "COPY/DELETE=Y" turns the default {0,2,2,2,1} into {0,0,0,1,1}. Single words such as COPY=N
  // change only their own action.
  const WordCase cases[] = {
      {"ALL=YN", false, 3, {2, 2, 2, 2, 1}, end},
      {"ALL=YN", true, 3, {2, 2, 2, 2, 2}, end},
      {"all y", false, 3, {1, 1, 1, 1, 1}, end},
      {"ALL = N", false, 3, {0, 0, 0, 0, 0}, end},
      {"ALL_CONFIRM", false, 3, {1, 1, 1, 1, 1}, end},
      {"ALL_NOCONFIRM", false, 3, {2, 2, 2, 2, 1}, end},
      {"ALL_NOCONFIRM", true, 3, {2, 2, 2, 2, 2}, end},
      {"ALL_NOX", false, 3, {0, 0, 0, 0, 0}, 6},
      {"ANCD DELETE=YN", false, 3, {0, 2, 2, 2, 2}, end},
      {"TOTAL_CONFIRM", false, 3, {0, 0, 1, 0, 0}, end},
      {"TOTAL_NOCONFIRM", false, 3, {0, 0, 2, 0, 0}, end},
      {"COPYX", false, 0, kDefaults, 4},
      {"COPY=Z", false, 0, kDefaults, 5},
      {"Copy=y;Clean=n // nightly", false, 3, {0, 0, 2, 1, 1}, end},
      {"MAKE=YN TOTAL=N DELETE=N", false, 3, {2, 2, 0, 2, 0}, end},
      {"COPY/DELETE=Y", false, 3, {0, 0, 0, 1, 1}, end},
      {"COPY/DELETE=YN", true, 3, {0, 0, 0, 2, 2}, end},
      {"COPY/DELETE_CONFIRM", false, 3, {0, 0, 0, 1, 1}, end},
      {"COPY/DELETE_NOCONFIRM", false, 3, {0, 0, 0, 2, 1}, end},
      {"DUPLICATE=Y", false, 3, {1, 1, 0, 1, 1}, end},
      {"DUPLICATE=YN", false, 3, {2, 2, 0, 2, 1}, end},
      {"DUPLICATE_CONFIRM", false, 3, {1, 1, 0, 1, 1}, end},
      {"DUPLICATE_NOCONFIRM", true, 3, {2, 2, 0, 2, 2}, end},
      {"SYNC=Y", false, 3, {0, 1, 0, 1, 1}, end},
      {"SYNC_CONFIRM", false, 3, {0, 1, 0, 1, 1}, end},
      {"SYNC_NOCONFIRM", false, 3, {0, 2, 0, 2, 1}, end},
      {"SYNC=N", false, 3, {0, 0, 0, 0, 0}, end},
      {"DUPLICATE=N", false, 3, {0, 0, 0, 0, 0}, end},
      {"COPY/DELETE=N", false, 3, {0, 0, 0, 0, 0}, end},
      {"  ;  ; COPY=N SD", false, 3, {0, 2, 2, 0, 1}, 14},
      {"XYZ", false, 0, kDefaults, 0},
      {"COPY=N /x", false, 3, {0, 2, 2, 0, 1}, 7},
      {"", false, 0, kDefaults, end},
  };
  for (const WordCase& c : cases) {
    // Each case starts from fresh settings, so no state carries over from the case before.
    backup_.settings = BackupSettings{};
    backup_.settings.allowNoConfirmDelete = c.ancd;
    std::size_t stop = 0;
    EXPECT_EQ(Parse(c.text, &stop), c.result) << c.text;
    EXPECT_EQ(CurrentStates(), c.states) << c.text;
    EXPECT_EQ(stop, c.stop == end ? std::string_view(c.text).size() : c.stop) << c.text;
    // None of these texts leaves a message, not even the ones that give 0.
    EXPECT_EQ(Pending(), "") << c.text;
  }
}

// Parsing stops at the failing DELETE=YN, so the ANCD after it is never reached. Delete still
// moves from 0 to 1, the confirmed form.
TEST_F(BackupCommandsTest, DeleteWithoutConfirmNeedsAncdFirst) {
  std::size_t stop = 0;
  Settings().State(kDelete) = 0;
  EXPECT_EQ(Parse("DELETE=YN ANCD", &stop), -2);
  EXPECT_EQ(Pending(), "Delete: No Confirm not allowed at this time");
  EXPECT_EQ(Settings().State(kDelete), 1);
  EXPECT_FALSE(Settings().allowNoConfirmDelete);
  EXPECT_EQ(stop, 0u);
  // Clears the pending message, so the next Pending() check sees only what the next parse reports.
  reporter.Discard();
  EXPECT_EQ(Parse("COPY=Y DELETE=YN"), -1);  // words before the failure keep their effect
  EXPECT_EQ(Settings().State(kCopy), 1);
}

// Drive letters are stored in upper case, and "?" leaves the letter already chosen.
TEST_F(BackupCommandsTest, DriveWords) {
  EXPECT_EQ(Parse("source=e BACKUP = g"), 3);
  EXPECT_EQ(Settings().source, 'E');
  EXPECT_EQ(Settings().backup, 'G');
  EXPECT_EQ(Parse("SOURCE=? BACKUP=?"), 3);
  EXPECT_EQ(Settings().source, 'E');
  EXPECT_EQ(Settings().backup, 'G');

  // "*" is taken even when no drive may serve as a multiple backup drive.
  EXPECT_EQ(Parse("BACKUP=*"), 3);
  EXPECT_EQ(Settings().backup, '*');

  // Q and D are not among the fixture's drives, "*" is no source letter, and an empty value fails
  // too. A two-byte UTF-8 character appears in the message just as it was given.
  const std::pair<const char*, const char*> failures[] = {
      {"SOURCE=q", "Invalid Source Drive Letter: Q"},
      {"SOURCE=*", "Invalid Source Drive Letter: *"},
      {"SOURCE=", "Invalid Source Drive Letter: "},
      {"BACKUP=D", "Invalid Backup Drive Letter: D"},
      {"BACKUP=\xC3\xA9", "Invalid Backup Drive Letter: \xC3\xA9"},
  };
  // Each failure gives -2 and leaves source E and backup * from the words above.
  for (const auto& [text, message] : failures) {
    reporter.Discard();
    EXPECT_EQ(Parse(text), -2) << text;
    EXPECT_EQ(Pending(), message) << text;
    EXPECT_EQ(Settings().source, 'E') << text;
    EXPECT_EQ(Settings().backup, '*') << text;
  }
}

TEST_F(BackupCommandsTest, ReverseAndMultipleBackups) {
  // From the defaults, source C and blank backup, REVERSE swaps the two letters: source becomes
  // blank and backup becomes C.
  EXPECT_EQ(Parse("REVERSE"), 3);  // no backup drive chosen yet
  EXPECT_EQ(Settings().source, ' ');
  EXPECT_EQ(Settings().backup, 'C');

  // The allowed multiple-backup drives are kept as 26 characters, one per letter from A, with "-"
  // for each letter not given. Letters are upper-cased, a non-letter such as "1" is dropped, and a
  // second value replaces the first whole.
  EXPECT_EQ(Parse("MULTIBACKUPS=xyz"), 3);
  EXPECT_EQ(Control().Allowed().multiple, "-----------------------XYZ");
  EXPECT_TRUE(Control().Changes().multipleBackups);
  EXPECT_EQ(Parse("MULTIBACKUPS fg1"), 3);
  EXPECT_EQ(Control().Allowed().multiple, "-----FG-------------------");
}

TEST_F(BackupCommandsTest, ExecuteSetsTheStartFlagAndBuilds) {
  int builds = 0;
  // The builder returns 0 on its first call and -2 after that. EXECUTE thus succeeds once, and the
  // second EXECUTE fails with the builder's -2.
  Commands().SetRunBuilder([&] { return ++builds == 1 ? 0 : -2; });
  EXPECT_EQ(Parse("SOURCE=C BACKUP=E ALL=YN EXECUTE"), 3);
  EXPECT_TRUE(processor_.ExecuteAtStart());
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(CurrentStates(), (States{2, 2, 2, 2, 1}));
  EXPECT_EQ(Settings().backup, 'E');
  EXPECT_EQ(Parse("EXECUTE"), -2);
}

TEST_F(BackupCommandsTest, ThroughTheCommandProcessor) {
  registry_.Register(SectionSlot::Vellory2, &Commands());
  // Registered under the Vellory2 slot, the same words reach BackupCommands through
  // ProcessCommands.
  EXPECT_EQ(processor_.ProcessCommands("SOURCE=C BACKUP=E ALL=YN EXECUTE"), CommandProcessor::kDone);
  EXPECT_TRUE(processor_.ExecuteAtStart());
  EXPECT_EQ(CurrentStates(), (States{2, 2, 2, 2, 1}));
  // An unknown word still ends in kDone, and Copy keeps the 2 from ALL=YN. This later text holds
  // no EXECUTE, and the start flag is off after it.
  EXPECT_EQ(processor_.ProcessCommands("COPYX"), CommandProcessor::kDone);
  EXPECT_FALSE(processor_.ExecuteAtStart());
  EXPECT_EQ(Settings().State(kCopy), 2);
  // The unknown word after COPY=N is an error that names the word, while COPY=N has already taken
  // effect.
  EXPECT_EQ(processor_.ProcessCommands("COPY=N ZZZ"), CommandProcessor::kError);
  EXPECT_EQ(Pending(), "Invalid command: \"ZZZ\"");
  EXPECT_EQ(Settings().State(kCopy), 0);
}

TEST_F(BackupCommandsTest, FileLoadsTheControlFile) {
  MakeDirs({"C:\\Data", "C:\\Other"});
  // The file holds four lines: the [D.EXE] marker, a blank line, a [Copy] heading and one path
  // line.
  Write("C:\\ctl\\my file.ini", "[D.EXE]\n\n[Copy]\n?:\\Data\n");
  // Marks every change flag but the last as set, so the check below shows that loading the file
  // clears them.
  Control().Changes() = {true, true, true, false};
  std::size_t stop = 0;
  // The quoted path names E:, but the control file is found and kept under C:. COPY=N after it is
  // still parsed.
  EXPECT_EQ(Parse("FILE=\"E:\\ctl\\my file.ini\" COPY=N", &stop), 3);
  EXPECT_EQ(Pending(), "");
  EXPECT_EQ(Control().Path(), "C:\\ctl\\my file.ini");
  EXPECT_TRUE(Control().Valid());
  EXPECT_EQ(Control().LinesPresent(kCopy), 0);
  EXPECT_EQ(Control().Lines().size(), 4u);
  EXPECT_FALSE(Control().Changes().Any());
  EXPECT_EQ(Settings().State(kCopy), 0);
  // The path line's directory on the source drive is checked in the tree.
  ASSERT_TRUE(backup_.tree.Find("C:\\Data"));
  EXPECT_TRUE(backup_.tree.Nodes()[*backup_.tree.Find("C:\\Data")].checked);

  // A bare name is looked for in the program directory too.
  Write("C:\\Prog\\home.ini", "[Total]\n?:\\Other\n");
  // "FILE home.ini" shows that a blank can stand in place of "=".
  EXPECT_EQ(Parse("FILE home.ini"), 3);
  EXPECT_EQ(Control().Path(), "C:\\Prog\\home.ini");

  EXPECT_EQ(Parse("FILE=C:\\ctl\\missing.ini"), -2);
  EXPECT_EQ(Pending(), "Unable to open INI File: \"C:\\ctl\\missing.ini\"");
  reporter.Discard();

  // A readable file without control-file lines is refused, and the control file is then not valid.
  Write("C:\\ctl\\plain.ini", "hello\n");
  EXPECT_EQ(Parse("FILE=C:\\ctl\\plain.ini"), -2);
  EXPECT_EQ(Pending(), "Invalid INI Control file data: C:\\ctl\\plain.ini");
  EXPECT_FALSE(Control().Valid());
  reporter.Discard();

  // A quote that is never closed fails, and the message begins with the text shown.
  EXPECT_EQ(Parse("FILE=\"C:\\unclosed"), -2);
  EXPECT_TRUE(Pending().starts_with("Missing Ending \" for: ")) << Pending();
}

TEST_F(BackupCommandsTest, DexePath) {
  Write("C:\\Tools\\D.exe", "");
  // D.EXE= names a directory, and D.exe is appended to it. The E: given is kept as C:, where the
  // file exists, and both the dexe and content change flags are set.
  EXPECT_EQ(Parse("D.EXE=E:\\Tools"), 3);
  EXPECT_EQ(Control().DexePath(), "C:\\Tools\\D.exe");
  EXPECT_TRUE(Control().Changes().dexe);
  EXPECT_TRUE(Control().Changes().content);
  EXPECT_EQ(Parse("D.EXE=\"C:\\Tools\\D.exe\""), 3);
  EXPECT_EQ(Control().DexePath(), "C:\\Tools\\D.exe");

  EXPECT_EQ(Parse("D.EXE=C:\\Nowhere"), -2);
  EXPECT_EQ(Pending(), "D.exe not found: \"C:\\Nowhere\\D.exe\"");
  reporter.Discard();
  // A path beginning with two backslashes is refused even before any look for the file. The path
  // kept before stays in place.
  EXPECT_EQ(Parse("D.EXE=\\\\server\\share"), -2);
  EXPECT_EQ(Pending(), "Invalid D.exe path: \"\\\\server\\share\\D.exe\"");
  EXPECT_EQ(Control().DexePath(), "C:\\Tools\\D.exe");
}

TEST_F(BackupCommandsTest, SectionWrittenAndReadBack) {
  Write("C:\\ctl\\b.ini", "[Copy]\n?:\\x\n");
  // ANCD here lets DELETE=YN take effect.
  ASSERT_EQ(Parse("FILE=C:\\ctl\\b.ini SOURCE=E BACKUP=g ANCD MAKE=Y CLEAN=N TOTAL=N COPY=YN DELETE=YN"), 3);
  std::string out;
  Commands().WriteSection(out);
  // ALL=N is written and then only the actions whose state is not N, so CLEAN=N and TOTAL=N drop
  // out. ANCD does not appear, and USUAL_PAIR follows from this text naming both letters.
  EXPECT_EQ(out,
            "[VELLORY2]\nSOURCE=E\nBACKUP=G\nUSUAL_PAIR=EG\nALL=N\nMAKE=Y\nCOPY=YN\nDELETE=YN\n"
            "FILE=\"C:\\ctl\\b.ini\"\n\n");

  // A fresh start reads the section: everything comes back but Delete,
  // which cannot be "no confirm" before ANCD, and ANCD is never saved.
  BackupControl fresh(reporter, files_, processor_);
  fresh.control.SetProgramDirectory("C:\\Prog\\");
  SectionOwner& owner = fresh.commands;
  int worst = 0;
  // Lines of other sections before and after [VELLORY2] are passed by: the COPY=N under [DATETIME]
  // leaves Copy at 2. DELETE=YN without ANCD is the one failure, and the worst result is -1.
  for (std::string_view line : {"[OPTIONS]", "SD", "[VELLORY2]", "SOURCE=E", "BACKUP=G", "USUAL_PAIR=EG", "ALL=N",
                                "MAKE=Y", "COPY=YN", "DELETE=YN", "FILE=\"C:\\ctl\\b.ini\"", "[DATETIME]", "COPY=N"}) {
    std::size_t pos = 0;
    worst = std::min(worst, owner.HandleSection(line, pos));
  }
  EXPECT_EQ(worst, -1);
  EXPECT_EQ(Pending(), "Delete: No Confirm not allowed at this time");
  EXPECT_EQ(fresh.settings.states, (States{1, 0, 0, 2, 1}));
  EXPECT_EQ(fresh.settings.source, 'E');
  EXPECT_EQ(fresh.settings.backup, 'G');
  EXPECT_FALSE(fresh.settings.allowNoConfirmDelete);
  EXPECT_EQ(fresh.control.Path(), "C:\\ctl\\b.ini");

  std::string again;
  // Written again after the read, Delete comes out as Y, the state the refused YN left.
  fresh.commands.WriteSection(again);
  EXPECT_EQ(
      again,
      "[VELLORY2]\nSOURCE=E\nBACKUP=G\nUSUAL_PAIR=EG\nALL=N\nMAKE=Y\nCOPY=YN\nDELETE=Y\nFILE=\"C:\\ctl\\b.ini\"\n\n");
}

// Accepted values run from 0 to 3650 days. A failure leaves the value at kDefaultVersionDays,
// which these cases expect to be 30. Leading zeros, trailing letters, a sign and an empty value
// all fail. After an earlier word, the result is -1.
TEST_F(BackupCommandsTest, VersionDaysWithinTheirLimits) {
  const struct {
    const char* text;
    int result;
    int days;
  } cases[] = {
      {"VERSIONS=0", 3, 0},        {"VERSIONS=3650", 3, 3650}, {"versions = 7 COPY=N", 3, 7},
      {"VERSIONS=3651", -2, 30},   {"VERSIONS=-1", -2, 30},    {"VERSIONS=", -2, 30},
      {"VERSIONS=30days", -2, 30}, {"VERSIONS=00030", -2, 30}, {"COPY=N VERSIONS=x", -1, 30},
  };
  for (const auto& c : cases) {
    Settings().versionDays = kDefaultVersionDays;
    reporter.Discard();
    EXPECT_EQ(Parse(c.text), c.result) << c.text;
    EXPECT_EQ(Settings().versionDays, c.days) << c.text;
    if (c.result < 0) {
      EXPECT_EQ(Pending().rfind("Invalid VERSIONS= value: ", 0), 0u) << Pending();
    }
  }

  // Written only when it is not the default, and read back.
  std::string out;
  // The loop's last case leaves the default in place, so no VERSIONS= line is written.
  Commands().WriteSection(out);
  EXPECT_EQ(out.find("VERSIONS="), std::string::npos);
  Settings().versionDays = 0;
  Commands().WriteSection(out);
  EXPECT_NE(out.find("\nVERSIONS=0\n"), std::string::npos) << out;
  // A fresh owner reads the written value back.
  BackupControl fresh(reporter, files_, processor_);
  SectionOwner& owner = fresh.commands;
  for (std::string_view line : {"[VELLORY2]", "VERSIONS=0"}) {
    std::size_t pos = 0;
    owner.HandleSection(line, pos);
  }
  EXPECT_EQ(fresh.settings.versionDays, 0);
}

TEST_F(BackupCommandsTest, QuietDeleteFallbackForTheConsoleProgram) {
  // With the fallback on, DELETE=YN becomes the confirmed 1 without a message, and parsing goes on
  // to COPY=Y.
  Commands().SetQuietDeleteFallback(true);
  std::size_t pos = 0;
  EXPECT_GT(Commands().ParseBackupCommands("DELETE=YN COPY=Y", pos), 0);
  EXPECT_EQ(Pending(), "");
  EXPECT_EQ(Settings().State(kDelete), 1);
  EXPECT_EQ(Settings().State(kCopy), 1);

  // Off again: the saved no-confirm delete is refused aloud.
  Commands().SetQuietDeleteFallback(false);
  pos = 0;
  EXPECT_LT(Commands().ParseBackupCommands("DELETE=YN", pos), 0);
  EXPECT_EQ(Pending(), "Delete: No Confirm not allowed at this time");
}

// A settings file read where a saved drive is absent: the failures are
// reported as before, and the saved lines come back byte for byte until the
// choice itself changes.
TEST_F(BackupCommandsTest, SavedChoicesWhoseDriveIsAbsentAreWrittenBack) {
  // Feeds each line to HandleSection from position 0 and returns the lowest result.
  const auto read = [&](std::initializer_list<std::string_view> lines) {
    int worst = 0;
    for (std::string_view line : lines) {
      std::size_t pos = 0;
      worst = std::min(worst, Commands().HandleSection(line, pos));
    }
    return worst;
  };
  const auto section = [&] {
    std::string out;
    Commands().WriteSection(out);
    return out;
  };
  // All states at 0 make the section show just ALL=N between the saved lines.
  Settings().SetAll(0);
  // A failing line of the settings file gives -1 with the same message as a command would.
  EXPECT_EQ(read({"[VELLORY2]", "SOURCE=H"}), -1);
  EXPECT_EQ(Pending(), "Invalid Source Drive Letter: H");
  reporter.Discard();
  EXPECT_EQ(read({"BACKUP=K"}), -1);
  EXPECT_EQ(Pending(), "Invalid Backup Drive Letter: K");
  reporter.Discard();
  EXPECT_EQ(read({"FILE=\"C:\\gone\\my ctl.ini\""}), -1);
  EXPECT_EQ(Pending(), "Unable to open INI File: \"C:\\gone\\my ctl.ini\"");
  reporter.Discard();
  EXPECT_EQ(Settings().source, 'C');
  EXPECT_EQ(Settings().backup, ' ');
  EXPECT_FALSE(Control().Valid());
  // Though the values stay at source C and blank backup, the section writes back the texts that
  // failed to load: SOURCE=H, BACKUP=K and the FILE path.
  EXPECT_EQ(section(), "[VELLORY2]\nSOURCE=H\nBACKUP=K\nALL=N\nFILE=\"C:\\gone\\my ctl.ini\"\n\n");
  EXPECT_EQ(Commands().SavedChoiceFailures(), 3u);
  EXPECT_FALSE(Commands().SavedChoicesReplaced());

  // A failed choice given again that fails again changes nothing.
  EXPECT_EQ(Parse("BACKUP=K"), -2);
  reporter.Discard();
  EXPECT_EQ(section(), "[VELLORY2]\nSOURCE=H\nBACKUP=K\nALL=N\nFILE=\"C:\\gone\\my ctl.ini\"\n\n");

  // Each choice made since is written instead, even one equal to the value
  // the failure left.
  Write("C:\\ctl\\b.ini", "[Copy]\n?:\\x\n");
  // SOURCE=C equals the value the failure left, yet it counts as a new choice.
  // SavedChoicesReplaced stays false until the FILE failure is made up for as well.
  EXPECT_EQ(Parse("SOURCE=C BACKUP=*"), 3);
  EXPECT_FALSE(Commands().SavedChoicesReplaced());
  EXPECT_EQ(Parse("FILE=C:\\ctl\\b.ini"), 3);
  EXPECT_TRUE(Commands().SavedChoicesReplaced());
  EXPECT_EQ(section(), "[VELLORY2]\nSOURCE=C\nBACKUP=*\nALL=N\nFILE=\"C:\\ctl\\b.ini\"\n\n");
}

// Only a failure that a later choice fully makes up for counts as replaced:
// not one with more words after it, one that is not a drive or file, a
// file that exists but is no control file, or a run built before.
TEST_F(BackupCommandsTest, SavedChoiceFailuresThatCountAsReplaced) {
  Write("C:\\ctl\\plain.ini", "hello\n");
  struct Case {
    const char* line;
    std::size_t failures;
    bool kept;  // written back
  };
  // "BACKUP=K // unplugged" counts one failure: the remark is no further word. "BACKUP=K COPY=Y"
  // counts none, yet BACKUP=K still turns up in the section. "BACKUP=1" and a file that is no
  // control file count one failure each and are not written back. DELETE=YN counts none.
  const Case cases[] = {
      {"BACKUP=K", 1, true},  {"BACKUP=K // unplugged", 1, true},    {"BACKUP=K COPY=Y", 0, true},
      {"BACKUP=1", 1, false}, {"FILE=C:\\ctl\\plain.ini", 1, false}, {"DELETE=YN", 0, false},
  };
  for (const Case& c : cases) {
    // Each case reads into its own BackupControl, so failures never add up across cases.
    BackupControl fresh(reporter, files_, processor_);
    fresh.control.SetProgramDirectory("C:\\Prog\\");
    for (std::string_view line : {std::string_view("[VELLORY2]"), std::string_view(c.line)}) {
      std::size_t pos = 0;
      fresh.commands.HandleSection(line, pos);
    }
    reporter.Discard();
    EXPECT_EQ(fresh.commands.SavedChoiceFailures(), c.failures) << c.line;
    std::string out;
    fresh.commands.WriteSection(out);
    EXPECT_EQ(out.find("BACKUP=K") != std::string::npos || out.find("plain.ini") != std::string::npos, c.kept)
        << c.line << "\n"
        << out;
  }

  // EXECUTE before the failed choice was set again built a run on what the
  // file left.
  BackupControl fresh(reporter, files_, processor_);
  for (std::string_view line : {"[VELLORY2]", "BACKUP=K"}) {
    std::size_t pos = 0;
    fresh.commands.HandleSection(line, pos);
  }
  reporter.Discard();
  std::size_t pos = 0;
  // EXECUTE comes before BACKUP=E. Backup ends as E, yet the failed choice does not count as
  // replaced.
  fresh.commands.ParseBackupCommands("EXECUTE BACKUP=E", pos);
  EXPECT_EQ(fresh.settings.backup, 'E');
  EXPECT_FALSE(fresh.commands.SavedChoicesReplaced());
}

TEST_F(BackupCommandsTest, SectionLeavesOutWhatIsNotSet) {
  Settings().source = ' ';
  Settings().backup = '*';
  Settings().SetAll(0);
  std::string out;
  Commands().WriteSection(out);
  // A blank source is left out, while BACKUP=* is written. With every state at 0, ALL=N stands
  // alone.
  EXPECT_EQ(out, "[VELLORY2]\nBACKUP=*\nALL=N\n\n");
}

TEST_F(BackupCommandsTest, Presets) {
  BackupSettings s;
  // The presets are called directly on the settings. Each one sets all five states, so the earlier
  // preset's values do not survive. Delete ends at 1 unless allowNoConfirmDelete is set.
  ApplyDuplicatePreset(s);
  EXPECT_EQ(s.states, (States{2, 2, 0, 2, 1}));
  ApplySynchronizePreset(s);
  EXPECT_EQ(s.states, (States{0, 2, 0, 2, 1}));
  s.allowNoConfirmDelete = true;
  ApplyCopyDeletePreset(s);
  EXPECT_EQ(s.states, (States{0, 0, 0, 2, 2}));
}

TEST_F(BackupCommandsTest, UsualPairComesFromCommandTextsNamingBothLetters) {
  registry_.Register(SectionSlot::Vellory2, &Commands());
  // Each ProcessCommands call starts a new command text, so letters named in an earlier text are
  // never paired with a later one.
  processor_.SetRunListReset([this] { Commands().Usual().BeginCommandText(); });  // as a backup run wires it
  const UsualPair& usual = Commands().Usual();
  // The pair is set only by a text that names both a source letter and a backup letter. Texts with
  // one letter, REVERSE, or "*" as the backup leave it unchanged. Its order follows the roles, not
  // the order of the words: "backup=c;source=e" gives EC.
  const std::pair<const char*, const char*> texts[] = {
      {"SOURCE=C", ""},
      {"BACKUP=E", ""},  // one letter a text
      {"SOURCE=C BACKUP=E", "CE"},
      {"SOURCE=E", "CE"},
      {"REVERSE", "CE"},
      {"BACKUP=* SOURCE=F", "CE"},
      {"backup=c;source=e", "EC"},
  };
  for (const auto& [text, pair] : texts) {
    EXPECT_EQ(processor_.ProcessCommands(text), CommandProcessor::kDone) << text << Pending();
    // Two blanks stand for a pair not yet set.
    EXPECT_EQ(std::string({usual.Source(), usual.Backup()}), *pair ? pair : "  ") << text;
  }
  // Lines of the settings file never set it, and a command text cannot
  // write the key.
  for (std::string_view line : {"[VELLORY2]", "SOURCE=F", "BACKUP=G"}) {
    std::size_t pos = 0;
    Commands().HandleSection(line, pos);
  }
  EXPECT_EQ(processor_.ProcessCommands("USUAL_PAIR=FG"), CommandProcessor::kError);
  EXPECT_EQ(Pending(), "Invalid command: \"USUAL_PAIR=FG\"");
  EXPECT_EQ(usual.SettingsLine(), "USUAL_PAIR=EC");
}

}  // namespace
}  // namespace v2
