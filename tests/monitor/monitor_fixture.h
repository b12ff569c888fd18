#pragma once
// A connection monitor on a settable clock, a LAN answer the test sets, a
// probe the test answers for, and a program runner whose pauses take no time.

#include <string>
#include <vector>

#include "monitor/connection_monitor.h"
#include "support/pending_message.h"
#include "support/temp_dir.h"

namespace v2::test {

class FakeProbe final : public InternetProbe {
 public:
  bool Open() override { return opens; }
  void Request(int index, const std::string& url) override {
    requested.push_back(url);
    Notify(kCreated, index);
  }
  void Close() override { ++closed; }
  void Note(int note, int index) const { Notify(note, index); }

  bool opens = true;
  std::vector<std::string> requested;
  int closed = 0;
};

// Saturday 5 December 2026, 10:53:01.
inline constexpr LocalTime kSaturday{2026, 12, 5, 10, 53, 1, 0, 6};

class MonitorFixture : public PendingMessageTest {
 protected:
  MonitorFixture() : clock(kSaturday), log(reporter, dateTime, clock, dir.Path()) {
    internet.SetLanSource([this] { return lan; });
    runner.SetSleeper([this](int ms) { slept += ms; });
  }
  std::string LogText() const { return TempDir::ReadFile(dir.Path() + "/vellory2_log.csv"); }
  void AdvanceSeconds(int seconds) { clock.Advance(std::int64_t{seconds} * 1000); }

  TempDir dir;
  FixedClock clock;
  DateTimeFormat dateTime;
  ErrorLog log;
  FakeProbe probe;
  DriveFiles files;
  ProgramRunner runner{reporter, files, clock};
  InternetTest internet{reporter, clock, &probe, runner};
  ConnectionMonitor monitor{reporter, log, internet};
  bool lan = true;
  long slept = 0;
};

}  // namespace v2::test
