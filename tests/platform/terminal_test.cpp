/*
 * Tests InterruptRequest, which while alive turns SIGINT into a cancel request and puts the
 * earlier handler back when destroyed, and IsTerminal and TerminalColumns, which must report a
 * width only for a real terminal. A temporary file serves as the non-terminal case.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace v2 {
namespace {

TEST(InterruptRequestTest, FirstCtrlCAsksToCancel) {
  InterruptRequest interrupt;
  EXPECT_FALSE(InterruptRequest::Requested());
  // Raising SIGINT while the object lives must set the flag instead of ending the test process.
  std::raise(SIGINT);
  EXPECT_TRUE(InterruptRequest::Requested());
}

TEST(InterruptRequestTest, EndingGivesCtrlCBack) {
  // Ignoring SIGINT first lets the test see that the destructor restores that exact disposition.
  const auto before = std::signal(SIGINT, SIG_IGN);
  { InterruptRequest interrupt; }
  EXPECT_EQ(std::signal(SIGINT, before), SIG_IGN);
}

// A pseudo-terminal of a known width stands for the user's terminal.
TEST(TerminalTest, WidthAndTerminalOnlyForATerminal) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  // grantpt and unlockpt must succeed before the slave side can be opened.
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  struct winsize size {};
  size.ws_col = 132;
  size.ws_row = 40;
  // The size is set on the slave, the side that TerminalColumns is handed through the stream.
  ASSERT_EQ(::ioctl(slave, TIOCSWINSZ, &size), 0);
  std::FILE* terminal = ::fdopen(slave, "w");
  ASSERT_NE(terminal, nullptr);

  EXPECT_TRUE(IsTerminal(slave));
  EXPECT_EQ(TerminalColumns(terminal), 132u);

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(IsTerminal(::fileno(file)));
  EXPECT_EQ(TerminalColumns(file), std::nullopt);

  std::fclose(file);
  std::fclose(terminal);
  ::close(master);
}

}  // namespace
}  // namespace v2
