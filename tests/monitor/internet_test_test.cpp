/*
 * Tests InternetTest: its command parser and section text, its LAN and Internet texts, and the
 * probe cycle and down-program reset that run from MonitorTick. InternetCommandTest calls
 * ParseCommands directly. The tick tests go through the monitor, with FakeProbe recording each
 * requested URL while the test sends notes back by URL index. The clock moves only through
 * AdvanceSeconds, so test intervals and the down timer are counted in whole seconds. Pending reads
 * the message the reporter holds.
 */
#include <string>

#include "monitor/monitor_fixture.h"
#include "support/section_text.h"

namespace v2 {
namespace {

using S = ConnectionState;

class InternetCommandTest : public test::MonitorFixture {
 protected:
  // Parsing starts at position 0, and end receives where it stopped. In these tests the result is
  // 3 when commands were read, 0 when the line does not start with one, and -2 on an error.
  int Parse(const std::string& line, std::size_t* end = nullptr) {
    std::size_t pos = 0;
    const int result = internet.ParseCommands(line, pos);
    if (end != nullptr) *end = pos;
    return result;
  }
};

// IT takes seconds in 30-120 and IDT takes minutes in 5-60, both stored in milliseconds: IDT 5
// gives 300000 and IDT 60 gives 3600000. Values accept C-style prefixes, so 0x1E and 036 both mean
// 30. A rejected value leaves the defaults of 60000 and 600000 as they were.
TEST_F(InternetCommandTest, NumbersRangesAndMessages) {
  const struct {
    const char* line;
    int result;
    const char* message;
    int intervalMs;
    int downTimeMs;
  } cases[] = {
      {"IT 20", -2, "IT# Test Time in Seconds Out of Range[30-120]: 20", 60000, 600000},
      {"IT 30", 3, "", 30000, 600000},
      {"IT=120", 3, "", 120000, 600000},
      {"it 121", -2, "IT# Test Time in Seconds Out of Range[30-120]: 121", 60000, 600000},
      {"IT 0x1E", 3, "", 30000, 600000},  // hexadecimal
      {"IT 036", 3, "", 30000, 600000},   // octal
      {"IT=", -2, "Missing IT# Value", 60000, 600000},
      {"IDT 61", -2, "Invalid Internet Down Time [5-60]: 61", 60000, 600000},
      {"IDT 4", -2, "Invalid Internet Down Time [5-60]: 4", 60000, 600000},
      {"IDT 5", 3, "", 60000, 300000},
      {"IDT=60", 3, "", 60000, 3600000},
      {"IDT =", -2, "Missing IDT# Value", 60000, 600000},
      {"EU 6 x", -2, "Invalid # for Edit URL EU# [1->5]: 6", 60000, 600000},
      {"EU 0 x", -2, "Invalid # for Edit URL EU# [1->5]: 0", 60000, 600000},
      {"EU x", -2, "Missing # for Edit URL EU#", 60000, 600000},
      {"EU 2", -2, "Missing EU# Value", 60000, 600000},
  };
  for (const auto& c : cases) {
    reporter.Discard();
    // Clearing the message and the settings before each case keeps one case's result out of the
    // next.
    internet.LoadDefaults();
    EXPECT_EQ(Parse(c.line), c.result) << c.line;
    EXPECT_EQ(Pending(), c.message) << c.line;
    EXPECT_EQ(internet.IntervalMs(), c.intervalMs) << c.line;
    EXPECT_EQ(internet.DownTimeMs(), c.downTimeMs) << c.line;
  }
}

TEST_F(InternetCommandTest, EnablesAndWordEnds) {
  // IDT with a time changes only the time; IDT alone turns both tests on.
  internet.InternetTestOff();
  EXPECT_EQ(Parse("IDT 30"), 3);
  EXPECT_FALSE(internet.InternetTestOn());
  EXPECT_FALSE(internet.DownTestOn());
  EXPECT_EQ(Parse("IDT"), 3);
  EXPECT_TRUE(internet.InternetTestOn());
  EXPECT_TRUE(internet.DownTestOn());
  // ITO turns the down test off too; IDTO only the down test.
  EXPECT_EQ(Parse("ITO"), 3);
  EXPECT_FALSE(internet.InternetTestOn());
  EXPECT_FALSE(internet.DownTestOn());
  // A semicolon separates commands: IDT turns both tests on, then IDTO turns the down test off
  // again.
  EXPECT_EQ(Parse("IDT;IDTO"), 3);
  EXPECT_TRUE(internet.InternetTestOn());
  EXPECT_FALSE(internet.DownTestOn());

  // A word glued to other letters is not a command.
  for (const char* line : {"ITX", "IDTX", "ITOX", "IDTOX", "DIUX", "EUROPE"}) {
    // Starting from 99 proves that a refused word writes the position back as 0.
    std::size_t end = 99;
    EXPECT_EQ(Parse(line, &end), 0) << line;
    EXPECT_EQ(end, 0u) << line;
  }
  EXPECT_EQ(Pending(), "");
}

TEST_F(InternetCommandTest, TextsAndUrls) {
  std::size_t end = 0;
  // IDP takes the rest of the line, including the semicolon and what follows it, so parsing ends
  // at the line's length.
  EXPECT_EQ(Parse("IDP = /usr/bin/reset modem; not a command", &end), 3);
  EXPECT_EQ(internet.DownProgram(), "/usr/bin/reset modem; not a command");
  EXPECT_EQ(end, std::string("IDP = /usr/bin/reset modem; not a command").size());
  EXPECT_EQ(Parse("IDC=-telnet 192.168.1.1"), 3);
  EXPECT_EQ(internet.DownCommand(), "-telnet 192.168.1.1");
  // The keys are stored with their quotes. Splitting them into lines happens only when they are
  // typed (see the program runner tests).
  EXPECT_EQ(Parse("IDK admin \"pass word\" reboot"), 3);
  EXPECT_EQ(internet.DownKeys(), "admin \"pass word\" reboot");

  // The URL number may be glued to EU, follow a blank, or follow "=". Quotes around a URL are
  // removed and a semicolon ends it. "EU4=" empties slot 4, which Url reads at index 3 because the
  // index is zero-based.
  EXPECT_EQ(Parse("EU 1 http://a.example/ EU2=\"http://b.example/x y\" EU=3 http://c.example/;EU4="), 3);
  EXPECT_EQ(internet.Url(0), "http://a.example/");
  EXPECT_EQ(internet.Url(1), "http://b.example/x y");
  EXPECT_EQ(internet.Url(2), "http://c.example/");
  EXPECT_EQ(internet.Url(3), "");
  // The text after "//" is ignored, and TID marks a reset as requested.
  EXPECT_EQ(Parse("TID // reset now"), 3);
  EXPECT_TRUE(internet.ResetRequested());
  EXPECT_EQ(Parse("DIU"), 3);
  EXPECT_EQ(internet.Url(0), "https://www.wikipedia.org/");
  EXPECT_EQ(internet.DownKeys(), "");
  EXPECT_EQ(internet.State().state, S::kLanUp | S::kNotTested);
}

TEST_F(InternetCommandTest, SectionRoundTrip) {
  std::string out;
  // The defaults read IT=60 seconds and IDT=10 minutes, which match the 60000 and 600000 ms
  // defaults. "IT" and "IDTO" store the Internet test on and the down test off.
  internet.WriteSection(out);
  EXPECT_EQ(out,
            "[INTERNET]\nIT=60\nIT\nIDT=10\nIDTO\nIDP=\nIDC=\nIDK=\n"
            "EU1=https://www.wikipedia.org/\nEU2=https://www.google.com/\nEU3=https://www.microsoft.com/\n"
            "EU4=https://www.apple.com/\nEU5=https://www.mozilla.org/\n\n");

  // ASSERT stops the test here so the round trip is never checked against a failed parse.
  ASSERT_EQ(Parse("IT 45 IDT 7 IDT EU5=;IDP=reset IDK=a b"), 3);
  out.clear();
  internet.WriteSection(out);
  // A second instance gets the written text back. Its LAN source answers false, and writing again
  // must give the same text, with the empty EU5 kept empty.
  InternetTest other(reporter, clock, &probe, runner);
  other.SetLanSource([] { return false; });
  test::FeedSection(other, out);
  EXPECT_EQ(Pending(), "");
  std::string again;
  other.WriteSection(again);
  EXPECT_EQ(again, out);
  EXPECT_TRUE(other.DownTestOn());
  EXPECT_EQ(other.Url(4), "");
}

TEST_F(InternetCommandTest, StateTexts) {
  // kNothingKnown reads "?", responders appear in parentheses, a running test reads "Test", and a
  // zero state reads "Down" in both columns.
  internet.State() = {S::kNothingKnown, 0};
  EXPECT_EQ(internet.LanText(), "?");
  EXPECT_EQ(internet.InternetText(), "?");
  internet.State() = {S::kLanUp | S::kInternetUp, 3};
  EXPECT_EQ(internet.LanText(), "Up");
  EXPECT_EQ(internet.InternetText(), "Up (3)");
  internet.State() = {S::kLanUp | S::kTestRunning, 0};
  EXPECT_EQ(internet.InternetText(), "Test");
  internet.State() = {0, 0};
  EXPECT_EQ(internet.LanText(), "Down");
  EXPECT_EQ(internet.InternetText(), "Down");
}

class InternetTickTest : public test::MonitorFixture {};

TEST_F(InternetTickTest, EachUrlCountsOnceAndTheTestEnds) {
  // With the LAN up and the test on, the first tick starts a test that requests all five URLs and
  // counts five pending.
  monitor.MonitorTick(ConnectionMonitor::kTick);
  EXPECT_EQ(internet.State().state, S::kLanUp | S::kTestRunning);
  EXPECT_EQ(probe.requested.size(), 5u);
  EXPECT_EQ(internet.PendingRequests(), 5);

  // Responders count distinct indexes that answered: index 0 connected and responded, and index 2
  // responded, giving 2. The unknown note 7 is ignored.
  probe.Note(InternetProbe::kConnected, 0);
  probe.Note(InternetProbe::kResponse, 0);  // the same URL: counted once
  probe.Note(InternetProbe::kResponse, 2);
  probe.Note(7, 1);  // not a note the test knows
  EXPECT_EQ(internet.State().responders, 2);
  for (int i = 0; i < 5; ++i) probe.Note(InternetProbe::kComplete, i);
  // The pending count stops at zero. Reaching it ends the test, and any responder makes the
  // Internet Up.
  probe.Note(InternetProbe::kComplete, 4);  // never below zero
  EXPECT_EQ(internet.PendingRequests(), 0);
  EXPECT_EQ(internet.State().state, S::kLanUp | S::kInternetUp);
  EXPECT_EQ(internet.InternetText(), "Up (2)");

  // The next test closes the last one's requests and counts afresh.
  AdvanceSeconds(60);
  monitor.MonitorTick(ConnectionMonitor::kTick);
  EXPECT_EQ(probe.closed, 1);
  EXPECT_EQ(internet.State().responders, 0);
  for (int i = 0; i < 5; ++i) probe.Note(InternetProbe::kComplete, i);
  EXPECT_EQ(internet.State().state, S::kLanUp);
  EXPECT_EQ(internet.InternetText(), "Down");
}

TEST_F(InternetTickTest, IntervalAndLanChange) {
  monitor.MonitorTick(ConnectionMonitor::kTick);
  ASSERT_EQ(probe.requested.size(), 5u);
  // At 59 seconds no test starts. At 60 seconds five more URLs are requested.
  AdvanceSeconds(59);
  monitor.MonitorTick(ConnectionMonitor::kTick);
  EXPECT_EQ(probe.requested.size(), 5u);
  AdvanceSeconds(1);
  monitor.MonitorTick(ConnectionMonitor::kTick);
  EXPECT_EQ(probe.requested.size(), 10u);

  // A LAN change between ticks starts a test at once.
  AdvanceSeconds(1);
  lan = false;
  // With the LAN down the state drops to 0 and no URLs are requested (the count is still 10 until
  // the next test adds 5).
  monitor.MonitorTick(ConnectionMonitor::kTick);
  EXPECT_EQ(internet.State().state, 0);
  lan = true;
  AdvanceSeconds(1);
  // The LAN coming back starts a test two seconds after the last one, without waiting for the
  // interval.
  monitor.MonitorTick(ConnectionMonitor::kTick);
  EXPECT_EQ(internet.State().state, S::kLanUp | S::kTestRunning);
  EXPECT_EQ(probe.requested.size(), 15u);

  // With the Internet test off only the LAN is asked.
  internet.InternetTestOff();
  EXPECT_EQ(internet.State().state, S::kLanUp | S::kNotTested);
  lan = false;
  internet.RunTest();
  EXPECT_EQ(internet.State().state, S::kNotTested);
}

TEST_F(InternetTickTest, AProbeThatCannotOpenLeavesTheTestRunning) {
  probe.opens = false;
  // When Open fails, nothing is requested and nothing ever completes, so the state stays
  // kTestRunning.
  monitor.MonitorTick(ConnectionMonitor::kTick);
  EXPECT_EQ(internet.State().state, S::kLanUp | S::kTestRunning);
  EXPECT_TRUE(probe.requested.empty());
}

// A reset program that does nothing and succeeds.
class ResetTickTest : public test::MonitorFixture {
 protected:
  // The down program exits at once with success. A down time of 5 minutes makes the reset fire 300
  // seconds after the first down tick, and the log is on so reset rows can be counted.
  ResetTickTest() {
    internet.SetDownProgram("/bin/true");
    internet.SetDownCommand("modem");
    internet.SetDownTimeMinutes(5);
    internet.DownTestOnNow();
    log.SetLogMode(1);
  }
  // A tick with the Internet found down by the test it starts.
  void DownTick() {
    // All five requests complete without an answer, so this test finds the Internet down.
    monitor.MonitorTick(ConnectionMonitor::kTick);
    for (int i = 0; i < 5; ++i) probe.Note(InternetProbe::kComplete, i);
  }
  int Resets() const {
    const std::string text = LogText();
    int n = 0;
    // The trailing comma keeps "Internet Reset Failed" rows out of the count.
    for (auto at = text.find(",Internet Reset,"); at != std::string::npos; at = text.find(",Internet Reset,", at + 1))
      ++n;
    return n;
  }
};

TEST_F(ResetTickTest, ResetEveryDownTimeWhileDown) {
  DownTick();  // the first down tick starts the down timer
  AdvanceSeconds(1);
  DownTick();
  for (int second = 2; second < 300; ++second) {
    AdvanceSeconds(1);
    monitor.MonitorTick(ConnectionMonitor::kTick);
    for (int i = 0; i < 5; ++i) probe.Note(InternetProbe::kComplete, i);
  }
  EXPECT_EQ(Resets(), 0);
  AdvanceSeconds(1);  // five minutes after the first down tick
  monitor.MonitorTick(ConnectionMonitor::kTick);
  EXPECT_EQ(Resets(), 1);
  // The reset row shows the LAN as "Up".
  EXPECT_NE(LogText().find("Sa,Internet Reset,Up,"), std::string::npos) << LogText();
  for (int second = 1; second < 300; ++second) {
    AdvanceSeconds(1);
    monitor.MonitorTick(ConnectionMonitor::kTick);
  }
  EXPECT_EQ(Resets(), 1);
  AdvanceSeconds(1);
  monitor.MonitorTick(ConnectionMonitor::kTick);
  // While the Internet stays down, a second reset follows 300 seconds after the first.
  EXPECT_EQ(Resets(), 2);

  // Up again: the timer stops.
  AdvanceSeconds(60);
  monitor.MonitorTick(ConnectionMonitor::kTick);
  probe.Note(InternetProbe::kConnected, 0);
  // With answers arriving, no reset runs in 900 seconds, which is three down times.
  for (int second = 0; second < 900; ++second) {
    AdvanceSeconds(1);
    monitor.MonitorTick(ConnectionMonitor::kTick);
    probe.Note(InternetProbe::kConnected, 0);
  }
  EXPECT_EQ(Resets(), 2);
}

TEST_F(ResetTickTest, NoProgramAndNoCommandNoReset) {
  internet.SetDownProgram("");
  internet.SetDownCommand("");
  // With neither a program nor a command, a requested reset never runs and never writes a row, and
  // the request stays set through 20 minutes of down ticks.
  internet.RequestReset();
  for (int minute = 0; minute < 20; ++minute) {
    DownTick();
    AdvanceSeconds(60);
  }
  EXPECT_EQ(LogText().find("Internet Reset"), std::string::npos);
  EXPECT_TRUE(internet.ResetRequested());  // stays pending
}

TEST_F(ResetTickTest, RequestedResetRunsAtTheNextTickAndFailuresAreLogged) {
  internet.RequestReset();
  // A requested reset runs at the next tick without waiting for the down timer, and the request is
  // cleared.
  monitor.MonitorTick(ConnectionMonitor::kTick);
  EXPECT_EQ(Resets(), 1);
  EXPECT_FALSE(internet.ResetRequested());

  internet.SetDownProgram(dir.Path() + "/missing");
  internet.RequestReset();
  monitor.MonitorTick(ConnectionMonitor::kTick);
  EXPECT_NE(LogText().find(",Internet Reset Failed,"), std::string::npos);
  // The failed start writes a Failed row and leaves "File Not Found" with the path in quotes.
  EXPECT_EQ(Pending(), "File Not Found: \"" + dir.Path() + "/missing\"");
}

TEST_F(ResetTickTest, ThisProgramItselfIsNotStarted) {
  // With the running program's directory and name set, a down program naming it is refused with 0
  // and no message. This holds for a bare name, a path in other case, and a quoted path.
  internet.SetProgram("C:\\", "vellory2");
  for (const char* program : {"vellory2", "C:\\apps\\VELLORY2", "\"/usr/bin/vellory2\""}) {
    internet.SetDownProgram(program);
    EXPECT_EQ(internet.RunReset(), 0) << program;
  }
  EXPECT_EQ(Pending(), "");
}

TEST_F(InternetTickTest, InfoRowsFollowTheStateNotTheTest) {
  // Info rows are written when the settled texts change. A tick with a test running ("Test")
  // writes no row, and Stop repeats the last texts.
  log.SetLogMode(2);
  monitor.MonitorTick(ConnectionMonitor::kTick);  // header and Start; a test begins
  // The comma operator sends Connected and then Complete for each index, giving "Up (5)".
  for (int i = 0; i < 5; ++i) probe.Note(InternetProbe::kConnected, i), probe.Note(InternetProbe::kComplete, i);
  AdvanceSeconds(1);
  monitor.MonitorTick(ConnectionMonitor::kTick);  // Up (5)
  AdvanceSeconds(60);
  monitor.MonitorTick(ConnectionMonitor::kTick);  // Test: no row
  for (int i = 0; i < 5; ++i) probe.Note(InternetProbe::kComplete, i);
  AdvanceSeconds(1);
  monitor.MonitorTick(ConnectionMonitor::kTick);  // Down
  AdvanceSeconds(60);
  monitor.MonitorTick(ConnectionMonitor::kTick);
  probe.Note(InternetProbe::kResponse, 3);
  probe.Note(InternetProbe::kComplete, 3);
  AdvanceSeconds(1);
  monitor.MonitorTick(ConnectionMonitor::kTick);  // Up (1)
  monitor.MonitorTick(ConnectionMonitor::kLogOff);
  EXPECT_EQ(LogText(),
            "Date,Time,Day,Type,LAN,Internet\r\n"
            "12/5/26,10:53:01 AM,Sa,Start,?,?\r\n"
            "12/5/26,10:53:01 AM,Sa,Info,Up,Up (5)\r\n"
            "12/5/26,10:53:01 AM,Sa,Info,Up,Down\r\n"
            "12/5/26,10:53:01 AM,Sa,Info,Up,Up (1)\r\n"
            "12/5/26,10:53:01 AM,Sa,Stop,Up,Up (1)\r\n");
}

}  // namespace
}  // namespace v2
