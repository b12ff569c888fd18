/*
 * Tests ProgramRunner::RunProgram, which starts a down program with a command line and types keys
 * into it, using small shell scripts written into the temporary directory. The fixture's sleeper
 * adds each pause to slept instead of waiting, so timing is checked as a sum. WaitForProgram reaps
 * the child by LastPid before its output is read. On failure a run returns 0 and leaves a message,
 * which Pending reads.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "monitor/monitor_fixture.h"
#include "platform/text.h"

namespace v2 {
namespace {

class ProgramRunnerTest : public test::MonitorFixture {
 protected:
  std::string Script(const std::string& name, const std::string& body) {
    // The shebang line and mode 0755 let the script be started directly.
    const std::string path = dir.WriteFile(name, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
  }
  // Waits for the started program to end (it ends by itself once its input is read).
  void WaitForProgram() { ::waitpid(runner.LastPid(), nullptr, 0); }
  int Run(const std::string& program, const std::string& command, const std::string& keys,
          const std::string& directory = {}) {
    // The caption "Internet Down Program" appears in the shell failure message checked in
    // ProgramSearch.
    return runner.RunProgram("Internet Down Program", "open", directory, program, command, keys);
  }
};

TEST_F(ProgramRunnerTest, KeysArriveAsLinesEachWithOneReturn) {
  const struct {
    const char* keys;
    int lines;
    const char* typed;
  } cases[] = {
      {"lmwx3 fpd65 zrgvfy", 3, "lmwx3|fpd65|zrgvfy"},     // example 1: login, password, command
      {"\"pass word\" ;x", 2, "pass word|x"},              // quoted blanks, one Return at the end
      {"\"say \\\"hi\\\"\" a\\tb", 2, "say \"hi\"|a\tb"},  // escapes decoded
  };
  // Keys split on blanks into lines. Quotes keep blanks inside a line, and escapes such as \" and
  // \t are decoded. The script joins the lines it reads with "|" into the file typed.
  for (const auto& c : cases) {
    const std::string read = c.lines == 3 ? "read -r a; read -r b; read -r c; printf '%s|%s|%s' \"$a\" \"$b\" \"$c\""
                                          : "read -r a; read -r b; printf '%s|%s' \"$a\" \"$b\"";
    const std::string program = Script("echo.sh", read + " > typed\n");
    ASSERT_EQ(Run(program, "", c.keys), 1) << c.keys << Pending();
    WaitForProgram();
    EXPECT_EQ(test::TempDir::ReadFile(dir.Path() + "/typed"), c.typed) << c.keys;
  }
  EXPECT_EQ(Pending(), "");
}

TEST_F(ProgramRunnerTest, PausesBetweenKeys) {
  ASSERT_EQ(Run(Script("one.sh", "read -r a\n"), "", "ab"), 1);
  WaitForProgram();
  // Three pauses before typing, 750 ms after a key, 2000 ms before its Return, one pause after.
  EXPECT_EQ(slept, 3 * 2500 + 750 + 2000 + 750 + 2500);
}

TEST_F(ProgramRunnerTest, AProgramThatEndsBeforeTheKeysFails) {
  runner.SetSleeper([this](int) {
    // The sleeper waits until the child has exited, while WNOWAIT keeps it reapable. So the
    // program is gone before any key is typed, and attaching fails.
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(runner.LastPid()), &info, WEXITED | WNOWAIT);
  });
  EXPECT_EQ(Run("/bin/true", "-telnet 192.168.1.1 -pw S3cret", "login"), 0);
  // The command line may hold a password: the message names its setting.
  EXPECT_EQ(Pending(), "Failed to Attach to Process: Check LAN/Commands: \"IDC\"");
}

TEST_F(ProgramRunnerTest, KeysWithAQuoteLeftOpenAreNamedNotShown) {
  EXPECT_EQ(Run("/bin/true", "", "admin \"S3cret"), 0);
  // The message names the IDK setting instead of echoing keys that may hold a password.
  EXPECT_EQ(Pending(), "Missing Ending \" for: IDK");
}

TEST_F(ProgramRunnerTest, StartsInItsOwnDirectoryAndKeepsItsOutput) {
  runner.SetOutputDirectory(dir.Path());
  const std::string work = dir.MakeDir("work");
  const std::string program = dir.WriteFile("work/where.sh", "#!/bin/sh\npwd; echo \"$1|$2\"\n");
  ::chmod(program.c_str(), 0755);
  // The program starts in its own directory ("work"). The quoted argument arrives as one word, and
  // its output goes to a file named from the fixed clock, with mode 0600.
  ASSERT_EQ(Run(program, "B1 \"Off Delay\"", ""), 1);
  WaitForProgram();
  EXPECT_EQ(runner.LastOutputPath(), dir.Path() + "/vellory2_reset_20261205_105301.txt");
  EXPECT_EQ(test::TempDir::ReadFile(runner.LastOutputPath()), work + "\nB1|Off Delay\n");
  struct stat st {};
  ASSERT_EQ(::stat(runner.LastOutputPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProgramRunnerTest, ProgramSearch) {
  const std::string bin = dir.MakeDir("bin");
  const std::string tool = dir.WriteFile("bin/modemreset.sh", "#!/bin/sh\n");
  ::chmod(tool.c_str(), 0755);
  // The search directory is given in drive-letter form, translated from the host path by
  // DriveFiles.
  const std::string windowsBin = *files.Drives().ToWindows(bin);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);

  EXPECT_EQ(Run("modemreset.sh", "", "", windowsBin), 1);  // the search directory
  WaitForProgram();
  EXPECT_EQ(Run("modemreset.sh", "", ""), 1);  // along PATH
  WaitForProgram();
  EXPECT_EQ(Pending(), "");
  // No extension is tried, so only the exact name is searched.
  EXPECT_EQ(Run("modemreset", "", ""), 0);  // no extension is added
  EXPECT_EQ(Pending(), "File Not Found: \"modemreset\"");
  ::setenv("PATH", savedPath.c_str(), 1);

  // The failures are an empty name, a file that cannot be executed, and a drive-letter path that
  // does not exist.
  const struct {
    std::string program;
    const char* message;
  } failures[] = {
      {"", "No Program Specified"},
      {dir.WriteFile("plain.txt", "not a program"), "Execute Shell Internet Down Program Failed: \"%s\""},
      {"C:\\no\\such\\plink.exe", "File Not Found: \"%s\""},
  };
  for (const auto& f : failures) {
    reporter.Discard();
    EXPECT_EQ(Run(f.program, "", ""), 0) << f.program;
    EXPECT_EQ(Pending(), Format(f.message, f.program.c_str()));
  }
}

TEST_F(ProgramRunnerTest, ViewingAMissingLogSaysSo) {
  // A missing file is reported with 0 and a "File Not Found" message instead of starting a viewer.
  EXPECT_EQ(runner.OpenWithViewer(dir.Path() + "/vellory2_log.csv"), 0);
  EXPECT_EQ(Pending(), "File Not Found: \"" + dir.Path() + "/vellory2_log.csv\"");
}

}  // namespace
}  // namespace v2
