/*
 * Tests process helpers: splitting a command line into arguments, starting a program in a working
 * directory, reaping without waiting, typing into a program through a terminal, and named instance
 * locks in the runtime directory.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace v2 {
namespace {

TEST(Process, SplitCommandLine) {
  using V = std::vector<std::string>;
  // Spaces and tabs separate arguments, and quotes join text such as "/c" and "file name" into one
  // argument.
  EXPECT_EQ(SplitCommandLine("  a  b\tc "), (V{"a", "b", "c"}));
  EXPECT_EQ(SplitCommandLine("\"C:\\Program Files\\x\" /c\"file name\""), (V{"C:\\Program Files\\x", "/cfile name"}));
  // A backslash keeps a quote inside an argument, and "" gives an empty argument.
  EXPECT_EQ(SplitCommandLine("\"say \\\"hi\\\"\" \"\""), (V{"say \"hi\"", ""}));
  EXPECT_EQ(SplitCommandLine(""), V{});
}

TEST(Process, StartsInTheGivenDirectory) {
  test::TempDir dir;
  const std::string work = dir.MakeDir("work dir");
  pid_t pid = 0;
  ASSERT_EQ(StartProcess("/bin/sh", {"-c", "pwd > out.txt"}, work, &pid), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_EQ(test::TempDir::ReadFile(work + "/out.txt"), work + "\n");
  // The child was already collected by waitpid, and ReapProcess still reports it as gone.
  EXPECT_TRUE(ReapProcess(pid));  // already gone

  EXPECT_NE(StartProcess(dir.Path() + "/no-such-program", {}, work), 0);
  EXPECT_NE(StartProcess("/bin/sh", {}, dir.Path() + "/no-such-dir"), 0);
  // A program that cannot start leaves no empty output file; one that was there stays.
  const std::string output = dir.Path() + "/reset.log";
  // The fifth argument names an output file; a failed start must not create it.
  EXPECT_NE(StartProcess(dir.Path() + "/no-such-program", {}, work, nullptr, output), 0);
  EXPECT_NE(::access(output.c_str(), F_OK), 0);
  dir.WriteFile("reset.log", "");
  EXPECT_NE(StartProcess(dir.Path() + "/no-such-program", {}, work, nullptr, output), 0);
  // An output file that already existed is not removed when the start fails.
  EXPECT_EQ(::access(output.c_str(), F_OK), 0);
}

TEST(Process, ReapNeverWaits) {
  pid_t pid = 0;
  ASSERT_EQ(StartProcess("/bin/sleep", {"5"}, "", &pid), 0);
  // Returns false at once while the child is still running.
  EXPECT_FALSE(ReapProcess(pid));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

TEST(Process, KeystrokesThroughATerminal) {
  int master = -1;
  pid_t pid = 0;
  ASSERT_EQ(StartOnTerminal("/bin/sh", {"-c", "read line; echo \"got:$line\"; [ -t 0 ] && echo tty"}, "", master, &pid),
            0);
  ASSERT_GE(master, 0);
  // The line ends with a carriage return, as a key press would send it.
  ASSERT_EQ(::write(master, "reset\r", 6), 6);
  std::string out;
  char buf[256];
  // Reads until "tty" appears, or until read reports an error or end of output.
  for (ssize_t n; out.find("tty") == std::string::npos && (n = ::read(master, buf, sizeof buf)) > 0;)
    out.append(buf, n);
  ::close(master);
  ::waitpid(pid, nullptr, 0);
  EXPECT_NE(out.find("got:reset"), std::string::npos) << out;
  // The first "reset" in the output is the one inside "got:reset", so the typed line was not
  // echoed.
  EXPECT_EQ(out.find("reset"), out.find("got:reset") + 4) << out;  // what is typed is not echoed
  EXPECT_NE(out.find("tty"), std::string::npos) << out;
}

TEST(InstanceLock, OneHolderPerName) {
  test::TempDir dir;
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
  const std::string name = "Display Size check for vellory2 #0 alreay running";
  // A slash in the name becomes an underscore, which keeps the lock a plain file in that
  // directory.
  EXPECT_EQ(InstanceLock::LockPath("a/b"), dir.Path() + "/a_b.lock");
  {
    InstanceLock first, second, other;
    EXPECT_TRUE(first.Acquire(name));
    EXPECT_FALSE(second.Acquire(name));  // flock is per open file: a second taker is refused
    EXPECT_TRUE(other.Acquire(name + "1"));
    first.Release();
    EXPECT_TRUE(second.Acquire(name));
  }
  InstanceLock again;
  // The locks were released when the objects went out of scope, so the name can be taken again.
  EXPECT_TRUE(again.Acquire(name));  // the destructors let go
  if (old != nullptr)
    ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace v2
