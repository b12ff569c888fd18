/*
 * Runs CliApplication on argument vectors and string streams: options come before the command
 * words, and the words are joined into one command text. Exit status is 0 on success, 1 on a
 * command or settings error and 2 on misuse. Each run writes the settings file into the program
 * directory VELLORY2_HOME names, and a second instance reads it back. Other tests cover the error
 * log, drive maps from --drives or a map file, backup words and the console port's questions on
 * given FILE streams. The fixture saves and restores both environment variables around each test.
 */
#include <sys/stat.h>

#include "cli/cli_application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/pending_message.h"
#include "support/temp_dir.h"

namespace v2 {
namespace {

// Runs the CLI with its arguments in a temporary program directory; the
// variables the options set are put back afterwards.
class CliTest : public test::PendingMessageTest {
 protected:
  void SetUp() override {
    test::PendingMessageTest::SetUp();
    // Each variable's value or absence is saved first, so TearDown can put a value back or unset
    // one that was not set.
    for (const char* name : {"VELLORY2_HOME", "VELLORY2_DRIVES"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    ::setenv("VELLORY2_HOME", home.Path().c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    test::PendingMessageTest::TearDown();
  }

  // The program name goes first as argv[0], as on a real command line.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "vellory2-cli");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return app.Run(static_cast<int>(argv.size()), argv.data());
  }

  std::string SettingsText() const { return test::TempDir::ReadFile(home.Path() + "/Vellory2.ini"); }

  test::TempDir home;
  std::ostringstream out, err;
  std::istringstream in;
  // The first three streams take the application's output, errors and input; stdin and stderr are
  // the console port it asks on.
  CliApplication app{{out, err, in, stdin, stderr}};

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(CliTest, CommandTextFromWords) {
  // Words are joined with single spaces: the longest case is 2 + 1 + 8187 + 1 + 4 = 8195
  // characters, the limit, and one more space gives the 8196 reported; "--" ends the options, and
  // once command text has begun a later "--home" is command text too.
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {"nothing to do", {}, 0, ""},
      {"valid commands", {"SD;BUIO ; DT24"}, 0, ""},
      {"words joined", {"SD;BUIO", ";", "DT24"}, 0, ""},
      {"invalid command", {"xyz // note"}, 1, "Invalid command: \"xyz // note\" - Command Line Parameter\n"},
      {"invalid words", {"xyz", "//", "note"}, 1, "Invalid command: \"xyz // note\" - Command Line Parameter\n"},
      {"group message", {"Pos16"}, 1, "Invalid Display Position Array # (0-15): 16 - Command Line Parameter\n"},
      {"message without failure", {"\"SD"}, 1, "Missing Ending \" for: \"SD\n"},
      {"options end at --", {"--", "--help"}, 1, "Invalid command: \"--help\" - Command Line Parameter\n"},
      {"command text holds later dashes",
       {"SD", "--home"},
       1,
       "Invalid command: \"--home\" - Command Line Parameter\n"},
      {"exit", {"EXIT"}, 0, ""},
      {"longest command text", {"SD", std::string(8187, ' '), "EXIT"}, 0, ""},
      {"command text over the limit",
       {"SD", std::string(8188, ' '), "EXIT"},
       1,
       "Command Text Too Long: 8196 Characters (8195 Max) - Command Line Parameter\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both streams are cleared per case because the same app runs each case on them.
    out.str("");
    err.str("");
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_EQ(err.str(), c.err);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(app.Session().Errors().Pending());  // printed, then discarded
  }
}

TEST_F(CliTest, CommandsTakeEffect) {
  // QUIT sets the flag to exit once started.
  EXPECT_EQ(Run({"SDO;BUI", "DT24", "Pos0=1,2,3,4", "QUIT"}), 0);
  EXPECT_FALSE(app.Options().StatusBarShown());
  EXPECT_TRUE(app.Options().BeepOnInput());
  EXPECT_EQ(app.DateTime().FormatFlags(), DateTimeFormat::kDt24);
  EXPECT_EQ(app.DisplaySize().Position(0), (WindowRect{1, 2, 3, 4}));
  EXPECT_TRUE(app.Processor().ExitAfterStart());
}

TEST_F(CliTest, Misuse) {
  const struct {
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {{"--bogus", "SD"}, "vellory2-cli: unknown option: --bogus\n"},
      {{"-x"}, "vellory2-cli: unknown option: -x\n"},
      {{"--home"}, "vellory2-cli: --home needs a directory\n"},
      {{"--home="}, "vellory2-cli: --home needs a directory\n"},
      {{"--drives"}, "vellory2-cli: --drives needs a drive map such as \"C=/srv/data;E=/mnt/backup\"\n"},
      {{"--drives", "Q"}, "vellory2-cli: bad --drives map: Invalid drive map entry: Q\n"},
      {{"--drives=C=relative"}, "vellory2-cli: bad --drives map: Invalid drive map entry: C=relative\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    err.str("");
    // Misuse returns 2 and adds a hint line naming --help.
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_EQ(err.str(), c.why + "Try 'vellory2-cli --help'.\n");
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(CliTest, HelpAndVersionRunNothing) {
  // Help and version print and return 0 without reporting "xyz", so the command text is not run.
  EXPECT_EQ(Run({"--help", "xyz"}), 0);
  EXPECT_TRUE(out.str().starts_with("Usage: vellory2-cli [OPTION ...] [COMMAND WORD ...]\n"));
  EXPECT_EQ(err.str(), "");
  out.str("");
  EXPECT_EQ(Run({"--version", "xyz"}), 0);
  EXPECT_TRUE(out.str().starts_with("vellory2-cli (Vellory2) V2-98 for Linux\nbuild ")) << out.str();
  EXPECT_EQ(err.str(), "");
}

TEST_F(CliTest, HomeAndDrives) {
  const std::string other = home.Path() + "/other";
  // The settings file goes to the --home directory.
  EXPECT_EQ(Run({"--home", other, "--drives=C=/tmp;E=/mnt/backup", "SD"}), 0);
  EXPECT_NE(test::TempDir::ReadFile(other + "/Vellory2.ini"), "");
  // The options reach the core as arguments: the environment stays as it was.
  EXPECT_STREQ(std::getenv("VELLORY2_HOME"), home.Path().c_str());
  EXPECT_EQ(std::getenv("VELLORY2_DRIVES"), nullptr);
  ASSERT_NE(app.Files(), nullptr);
  ASSERT_NE(app.Files()->Drives().Root('E'), nullptr);
  EXPECT_EQ(*app.Files()->Drives().Root('E'), "/mnt/backup");
  // D is not in the map, so it has no root.
  EXPECT_EQ(app.Files()->Drives().Root('D'), nullptr);
}

TEST_F(CliTest, SettingsWrittenOnExitAndReadBack) {
  // The settings file is written at exit in CRLF sections, with [OPTIONS] before [VELLORY2] before
  // [DISPLAY_POSITIONS].
  EXPECT_EQ(Run({"SDO;BUI ; DT24 Pos0=1,2,300,400"}), 0);
  const std::string text = SettingsText();
  for (const char* line : {"\r\n[OPTIONS]\r\nSDO\r\nADRO\r\nBUI\r\nSORTORDER=GNE\r\n",
                           "[DISPLAY_POSITIONS]\r\n//Order is Left, Top, Right, Bottom\r\nPos0=1, 2, 300, 400\r\n",
                           "[DATETIME]\r\nDT24\r\n", "[LOG_ERRORS]\r\nELO\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_LT(text.find("[OPTIONS]"), text.find("[VELLORY2]"));
  EXPECT_LT(text.find("[VELLORY2]"), text.find("[DISPLAY_POSITIONS]"));

  std::ostringstream out2, err2;
  CliApplication second({out2, err2, in, stdin, stderr});
  const char* argv[] = {"vellory2-cli"};
  // Started with no arguments, the second instance takes its values from the file and writes it
  // back byte for byte.
  EXPECT_EQ(second.Run(1, argv), 0);
  EXPECT_EQ(err2.str(), "");
  EXPECT_FALSE(second.Options().StatusBarShown());
  EXPECT_TRUE(second.Options().BeepOnInput());
  EXPECT_EQ(second.DateTime().FormatFlags(), DateTimeFormat::kDt24);
  EXPECT_EQ(second.DisplaySize().Position(0), (WindowRect{1, 2, 300, 400}));
  EXPECT_EQ(SettingsText(), text);
}

TEST_F(CliTest, BadSettingsLineReportedAndStartUpGoesOn) {
  home.WriteFile("Vellory2.ini", "[OPTIONS]\r\nSDO\r\nbogus\r\n");
  // The bad line is reported with its header and the run returns 1, yet SDO from the file and BUI
  // from the command both take effect.
  EXPECT_EQ(Run({"BUI"}), 1);
  EXPECT_EQ(err.str(), "Invalid command for header [OPTIONS]: bogus - INI File Parameter\n");
  EXPECT_FALSE(app.Options().StatusBarShown());
  EXPECT_TRUE(app.Options().BeepOnInput());
}

TEST_F(CliTest, LoggingWritesStartErrorAndStopRows) {
  home.WriteFile("Vellory2.ini", "[LOG_ERRORS]\r\nEL\r\n");
  EXPECT_EQ(Run({"xyz"}), 1);
  const std::string log = test::TempDir::ReadFile(home.Path() + "/vellory2_log.csv");
  // A plain message is shown but never logged.
  EXPECT_TRUE(log.starts_with("Date,Time,Day,Type,LAN,Internet\r\n")) << log;
  EXPECT_NE(log.find(",Start,?,?\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(",Stop,?,?\r\n"), std::string::npos) << log;
  // Three lines: the header, Start and Stop; the invalid command adds none.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
  EXPECT_NE(SettingsText().find("[LOG_ERRORS]\r\nEL\r\n"), std::string::npos);
}

TEST_F(CliTest, InternetCommandsOnTheCommandLine) {
  // 20 is below the 30 to 120 range.
  EXPECT_NE(Run({"IT 20"}), 0);
  EXPECT_NE(err.str().find("IT# Test Time in Seconds Out of Range[30-120]: 20 - Command Line Parameter"),
            std::string::npos)
      << err.str();

  err.str("");
  // The internet values land in an [INTERNET] section of the settings file.
  EXPECT_EQ(Run({"IT 45 IDT 7 IDK=admin s3cret reboot"}), 0) << err.str();
  EXPECT_NE(SettingsText().find("[INTERNET]\r\nIT=45\r\nIT\r\nIDT=7\r\nIDTO\r\n"), std::string::npos);
  // The keys stay in the owner-only settings file and nowhere the user sees.
  EXPECT_EQ(out.str().find("s3cret"), std::string::npos);
  EXPECT_EQ(err.str().find("s3cret"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat((home.Path() + "/Vellory2.ini").c_str(), &st), 0);
  // The file has no group or other permission bits.
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST_F(CliTest, ListDrives) {
  test::TempDir dir;
  dir.MakeDir("c");
  dir.MakeDir("e");
  const std::string map = "C=" + dir.Path() + "/c;E=" + dir.Path() + "/e;F=" + dir.Path() + "/missing";
  // F maps to a folder that does not exist and is still listed.
  EXPECT_EQ(Run({"--drives", map, "--list-drives"}), 0);
  // Each drive list entry, then its root folder, file system, free space
  // and origin; a letter whose folder is missing says so.
  std::istringstream lines(out.str());
  std::string c, e, f, rest;
  std::getline(lines, c);
  std::getline(lines, e);
  std::getline(lines, f);
  EXPECT_FALSE(std::getline(lines, rest)) << out.str();
  EXPECT_TRUE(c.starts_with("C:  (Fixed)       " + dir.Path() + "/c        ")) << c;
  EXPECT_TRUE(c.ends_with(" free  from --drives")) << c;
  EXPECT_TRUE(e.starts_with("E:  (Fixed)       " + dir.Path() + "/e        ")) << e;
  EXPECT_EQ(f, "F: (not present)  " + dir.Path() + "/missing  does not exist  from --drives");
  EXPECT_EQ(err.str(), "");

  err.str("");
  // --list-drives with command text is misuse.
  EXPECT_EQ(Run({"--list-drives", "SD"}), 2);
  EXPECT_EQ(err.str(), "vellory2-cli: --list-drives takes no command text\nTry 'vellory2-cli --help'.\n");
}

TEST_F(CliTest, DriveMapFileInTheProgramDirectory) {
  ::unsetenv("VELLORY2_DRIVES");
  const std::string backup = home.MakeDir("backup-disk");
  home.WriteFile("Vellory2Drives.ini", "Q=" + backup + "\n");
  EXPECT_EQ(Run({"--list-drives"}), 0);
  EXPECT_NE(out.str().find("Q: "), std::string::npos) << out.str();
}

TEST_F(CliTest, BackupWords) {
  test::TempDir dir;
  dir.MakeDir("c");
  dir.MakeDir("e");
  dir.MakeDir("home");
  const std::string map = "C=" + dir.Path() + "/c;E=" + dir.Path() + "/e;H=" + dir.Path() + "/home";
  dir.WriteFile("home/mine.ini", "[D.EXE]\n\n[Copy]\n?:\\Data\n");
  // Lower-case c is taken as C, and COPY=YN gives state 2 where COPY=Y gives 1.
  EXPECT_EQ(Run({"--home", dir.Path() + "/home", "--drives", map, "SOURCE=E BACKUP=c COPY=YN FILE=C:\\mine.ini"}), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(app.Backup().settings.source, 'E');
  EXPECT_EQ(app.Backup().settings.backup, 'C');
  EXPECT_EQ(app.Backup().settings.State(kCopy), 2);
  // The control file comes from the program directory's drive.
  EXPECT_EQ(app.Backup().control.Path(), "H:\\mine.ini");
  EXPECT_TRUE(app.Backup().control.Valid());

  // Q is not in the map, so the letter is refused with status 1.
  EXPECT_EQ(Run({"--drives", map, "SOURCE=Q"}), 1);
  // The message as it stands, then the folders behind the letters.
  EXPECT_EQ(err.str(), "Invalid Source Drive Letter: Q - Command Line Parameter\n  Q has no folder (drive roots: C=" +
                           dir.Path() + "/c, E=" + dir.Path() + "/e, H=" + dir.Path() + "/home)\n");
}

// The console port asks on the streams the front end gives it, and acts on
// the answer read there.
TEST_F(CliTest, MakeQuestionOnTheGivenStreams) {
  // "y" lets the Make step create E:\Data; "n" leaves it out.
  for (const auto& [answer, made] : {std::pair{"y\n", true}, std::pair{"n\n", false}}) {
    SCOPED_TRACE(answer);
    test::TempDir dir;
    dir.MakeDir("e");
    dir.MakeDir("c/Data");
    dir.WriteFile("c/mine.ini", "[Mkdir]\r\n?:\\Data\r\n");
    // Temporary files stand in for the port's input and error streams; the answer is written and
    // rewound so the question reads it.
    std::FILE* portIn = std::tmpfile();
    std::FILE* portErr = std::tmpfile();
    ASSERT_TRUE(portIn != nullptr && portErr != nullptr);
    std::fputs(answer, portIn);
    std::rewind(portIn);
    std::ostringstream ownOut, ownErr;
    std::istringstream ownIn;
    CliApplication asked({ownOut, ownErr, ownIn, portIn, portErr, true, false});
    const std::string map = "C=" + dir.Path() + "/c;E=" + dir.Path() + "/e";
    const char* argv[] = {"vellory2-cli", "--drives", map.c_str(),
                          "FILE=C:\\mine.ini SOURCE=C BACKUP=E ALL=N MAKE=Y EXECUTE"};
    asked.Run(4, argv);
    struct stat st {};
    EXPECT_EQ(::stat((dir.Path() + "/e/Data").c_str(), &st) == 0, made);
    std::rewind(portErr);
    std::string question(4096, '\0');
    question.resize(std::fread(question.data(), 1, question.size(), portErr));
    EXPECT_NE(question.find("Create Directory: \"E:\\Data\""), std::string::npos) << question;
    // The question goes to the port's error stream and not to the application's own.
    EXPECT_EQ(ownErr.str().find("Create Directory:"), std::string::npos) << ownErr.str();
    std::fclose(portIn);
    std::fclose(portErr);
  }
}

TEST_F(CliTest, BackupWordsPersistThroughTheSettingsFile) {
  test::TempDir dir;
  dir.MakeDir("c/Data");
  dir.MakeDir("e");
  dir.WriteFile("c/mine.ini", "[Copy]\n?:\\Data\n");
  const std::string map = "C=" + dir.Path() + "/c;E=" + dir.Path() + "/e";
  // The program directory lies outside every drive here, so FILE= is taken as given.
  EXPECT_EQ(Run({"--drives", map, "SOURCE=C BACKUP=E COPY=Y FILE=C:\\mine.ini"}), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(SettingsText().find("[VELLORY2]"), std::string::npos);

  std::ostringstream out2, err2;
  CliApplication second({out2, err2, in, stdin, stderr});
  const std::string drivesOption = "--drives=" + map;
  const char* argv[] = {"vellory2-cli", drivesOption.c_str()};
  // The second instance is given only the map; source, backup, copy state and control path come
  // from the settings file.
  EXPECT_EQ(second.Run(2, argv), 0);
  EXPECT_EQ(err2.str(), "");
  EXPECT_EQ(second.Backup().settings.source, 'C');
  EXPECT_EQ(second.Backup().settings.backup, 'E');
  EXPECT_EQ(second.Backup().settings.State(kCopy), 1);
  EXPECT_EQ(second.Backup().control.Path(), "C:\\mine.ini");
}

}  // namespace
}  // namespace v2
