/*
 * Tests the error log as it is driven by ConnectionMonitor::MonitorTick events, and the log's own
 * section commands. The fixture keeps the log file in a temporary directory and holds the clock
 * still, so every row carries the same date, time and day. Each test runs its ticks and then reads
 * the whole file back with LogText to compare it. The header row appears when the log starts on a
 * new file or is reset, and not when rows are appended to an existing file.
 */
#include <sys/stat.h>

#include <string>

#include "monitor/monitor_fixture.h"
#include "support/special_files.h"

namespace v2 {
namespace {

using test::kSaturday;

// The rows of the log alone: no test runs and the state stands where it is set.
class ConnectionLogTest : public test::MonitorFixture {
 protected:
  // InternetTestOff sets the state itself (to LAN up, not tested, as InternetTickTest shows), so
  // kNothingKnown must be set after it for rows to read "?,?".
  ConnectionLogTest() {
    internet.InternetTestOff();
    internet.State().state = ConnectionState::kNothingKnown;
  }
};

TEST_F(ConnectionLogTest, StartWritesHeaderOnNewFileThenStopOnExit) {
  // SetLogMode only records the wanted mode. The first tick opens the file and writes the header
  // and Start rows, and only then does LoggedMode report 1.
  log.SetLogMode(1);
  EXPECT_EQ(monitor.MonitorTick(ConnectionMonitor::kTick), 1);
  EXPECT_EQ(LogText(), "Date,Time,Day,Type,LAN,Internet\r\n12/5/26,10:53:01 AM,Sa,Start,?,?\r\n");
  EXPECT_EQ(log.LoggedMode(), 1);

  // A second tick with nothing to say writes nothing.
  EXPECT_EQ(monitor.MonitorTick(ConnectionMonitor::kTick), 1);
  // kLogOff writes a Stop row with the current LAN and Internet texts and drops LoggedMode back to
  // 0.
  EXPECT_EQ(monitor.MonitorTick(ConnectionMonitor::kLogOff), 1);
  EXPECT_EQ(LogText(),
            "Date,Time,Day,Type,LAN,Internet\r\n12/5/26,10:53:01 AM,Sa,Start,?,?\r\n"
            "12/5/26,10:53:01 AM,Sa,Stop,?,?\r\n");
  EXPECT_EQ(log.LoggedMode(), 0);
}

TEST_F(ConnectionLogTest, OnWithExistingFileAppendsWithoutHeader) {
  // The existing text is kept and the Start row follows it directly, with no header.
  dir.WriteFile("vellory2_log.csv", "old\r\n");
  EXPECT_EQ(monitor.MonitorTick(ConnectionMonitor::kLogOn), 1);
  EXPECT_EQ(LogText(), "old\r\n12/5/26,10:53:01 AM,Sa,Start,?,?\r\n");
}

TEST_F(ConnectionLogTest, ResetEmptiesFileWhileOn) {
  dir.WriteFile("vellory2_log.csv", "old\r\n");
  monitor.MonitorTick(ConnectionMonitor::kLogOn);
  // A reset while logging truncates the file ("old" is gone), writes a new header and Start row,
  // and leaves the mode at 1.
  EXPECT_EQ(monitor.MonitorTick(ConnectionMonitor::kLogReset), 1);
  EXPECT_EQ(LogText(), "Date,Time,Day,Type,LAN,Internet\r\n12/5/26,10:53:01 AM,Sa,Start,?,?\r\n");
  EXPECT_EQ(log.LogMode(), 1);
}

TEST_F(ConnectionLogTest, ErrorRowsCarryTheCaptionOnly) {
  monitor.MonitorTick(ConnectionMonitor::kLogOn);
  reporter.Message("plain");
  // A plain message has no error kind, so this tick writes no row. After Discard and a Report with
  // a kind, the row's Type column holds that kind's caption and not the message text.
  EXPECT_EQ(monitor.MonitorTick(ConnectionMonitor::kErrorRowIfKind), 1);
  reporter.Discard();
  reporter.Report(Reporter::kQuillon, "Cannot copy onto itself");
  EXPECT_EQ(monitor.MonitorTick(ConnectionMonitor::kErrorRowIfKind), 1);
  EXPECT_EQ(LogText(),
            "Date,Time,Day,Type,LAN,Internet\r\n12/5/26,10:53:01 AM,Sa,Start,?,?\r\n"
            "12/5/26,10:53:01 AM,Sa,Quillon2 Error,?,?\r\n");
}

TEST_F(ConnectionLogTest, EventRows) {
  const struct {
    int event;
    const char* row;
  } cases[] = {
      {ConnectionMonitor::kInfoRow, "Info,Up,Up (3)"},
      {ConnectionMonitor::kResetRow, "Internet Reset,Up,Up (3)"},
      {ConnectionMonitor::kResetFailedRow, "Internet Reset Failed,Up,Up (3)"},
  };
  monitor.MonitorTick(ConnectionMonitor::kLogOn);
  // With kLanUp | kInternetUp and 3 responders, the columns read "Up" and "Up (3)" in every row
  // below.
  monitor.State().state = ConnectionState::kLanUp | ConnectionState::kInternetUp;
  monitor.State().responders = 3;
  monitor.MonitorTick(ConnectionMonitor::kTick);  // the change's own Info row
  // The expectation starts after the change's Info row, so only the event rows are added to it.
  std::string expected = LogText();
  for (const auto& c : cases) {
    monitor.MonitorTick(c.event);
    expected += std::string("12/5/26,10:53:01 AM,Sa,") + c.row + "\r\n";
  }
  EXPECT_EQ(LogText(), expected);
}

TEST_F(ConnectionLogTest, OffWritesNothing) {
  reporter.Report(Reporter::kQuillon, "x");
  // The log is never switched on here, so the tick still returns 1 but no file is created, and
  // stat fails.
  EXPECT_EQ(monitor.MonitorTick(ConnectionMonitor::kErrorRow), 1);
  struct stat st {};
  EXPECT_NE(::stat((dir.Path() + "/vellory2_log.csv").c_str(), &st), 0);
}

TEST_F(ConnectionLogTest, DateFormatFollowsTheClockFlags) {
  // kDt24 drops the AM/PM suffix: 10:53:01 instead of 10:53:01 AM.
  dateTime.SetFormatFlags(DateTimeFormat::kDt24);
  monitor.MonitorTick(ConnectionMonitor::kLogOn);
  EXPECT_EQ(LogText(), "Date,Time,Day,Type,LAN,Internet\r\n12/5/26,10:53:01,Sa,Start,?,?\r\n");
}

TEST_F(ConnectionLogTest, OpenFailureContinuesThePendingMessageAndRetries) {
  ErrorLog broken(reporter, dateTime, clock, dir.Path() + "/missing-dir");
  ConnectionMonitor m(reporter, broken, internet);
  reporter.Report(Reporter::kQuillon, "Oops");
  // The open fails because the directory does not exist. The tick returns 0 and appends the
  // failure to the pending text after a space, keeping the message's error kind.
  EXPECT_EQ(m.MonitorTick(ConnectionMonitor::kLogOn), 0);
  EXPECT_EQ(reporter.Text(), "Oops Failed Error Log File Open: " + dir.Path() + "/missing-dir/vellory2_log.csv");
  EXPECT_EQ(reporter.ErrorKind(), Reporter::kQuillon);
  EXPECT_EQ(broken.LoggedMode(), 0);

  // Once the directory exists, an ordinary tick retries the open and logging starts.
  dir.MakeDir("missing-dir");
  EXPECT_EQ(m.MonitorTick(ConnectionMonitor::kTick), 1);
  EXPECT_EQ(broken.LoggedMode(), 1);
}

TEST_F(ConnectionLogTest, ALogThatIsAFifoIsAnOpenFailureNotAWait) {
  // A FIFO at the log path must make the open fail instead of blocking until a reader appears.
  const test::Fifo fifo(dir.Path() + "/vellory2_log.csv");
  reporter.Report(Reporter::kQuillon, "Oops");
  EXPECT_EQ(monitor.MonitorTick(ConnectionMonitor::kLogOn), 0);
  EXPECT_EQ(reporter.Text(), "Oops Failed Error Log File Open: " + fifo.Path());
  EXPECT_FALSE(fifo.Released());
}

TEST_F(ConnectionLogTest, SectionCommandsAndWriter) {
  const struct {
    const char* line;
    int mode;
    int result;
    std::size_t end;
  } cases[] = {
      {"EL", 1, 3, 2}, {"elo", 0, 3, 3}, {"ELR", 2, 3, 3}, {"ELX", 0, 0, 0}, {"EL ELO", 0, 3, 6},
  };
  // Result 3 means a command was read and 0 means none was. "elo" shows that case is ignored,
  // "ELX" leaves pos at 0 because the letters run on, and "EL ELO" reads both words so the last
  // one wins, ending at 6.
  for (const auto& c : cases) {
    log.SetLogMode(0);
    std::size_t pos = 0;
    EXPECT_EQ(log.ParseCommands(c.line, pos), c.result) << c.line;
    EXPECT_EQ(log.LogMode(), c.mode) << c.line;
    EXPECT_EQ(pos, c.end) << c.line;
  }
  std::string out;
  // Mode 2 is written back as plain "EL", so a reset is never stored in the section.
  log.SetLogMode(2);
  log.WriteSection(out);
  EXPECT_EQ(out, "[LOG_ERRORS]\nEL\n\n");
  out.clear();
  log.SetLogMode(0);
  log.WriteSection(out);
  EXPECT_EQ(out, "[LOG_ERRORS]\nELO\n\n");
}

}  // namespace
}  // namespace v2
