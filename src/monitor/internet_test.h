#pragma once
// The LAN and Internet test: its settings and [INTERNET] section, its
// commands, the test itself (up to five URLs asked at once, counted as they
// answer) and the reset of a connection that stays down.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "monitor/connection_state.h"
#include "monitor/internet_probe.h"
#include "monitor/program_runner.h"
#include "platform/clock.h"
#include "services/reporter.h"
#include "settings/section_owner.h"

namespace v2 {

class InternetTest : public SectionOwner {
 public:
  static constexpr int kUrls = 5;
  static constexpr int kMinInterval = 30;               // seconds
  static constexpr int kMaxInterval = 120;              // seconds
  static constexpr int kMinDownTime = 5;                // minutes
  static constexpr long kMaxDownTime = 60;              // minutes
  static constexpr std::int64_t kTickWrap = 864000000;  // ten days of milliseconds
  static constexpr const char* kDownProgramName = "Internet Down Program";

  struct ResetExample {
    const char* program;
    const char* command;
    const char* keys;
  };
  static const ResetExample kResetExamples[2];

  // Without a probe the Internet is never tested (a front end that does not
  // tick, like vellory2-cli, could not see a test through anyway).
  InternetTest(Reporter& reporter, const Clock& clock, InternetProbe* probe, ProgramRunner& runner);
  ~InternetTest() override;

  // Where the LAN answer comes from (the system unless a test says otherwise).
  void SetLanSource(std::function<bool()> lan) { lan_ = std::move(lan); }
  void SetProbe(InternetProbe* probe);
  // The program's own directory (a Windows path, looked in first for the
  // reset program) and its executable's file name (a reset program by that
  // name would be this program itself and is not started).
  void SetProgram(std::string windowsDirectory, std::string executableName) {
    programDirectory_ = std::move(windowsDirectory);
    executableName_ = std::move(executableName);
  }

  // Settings.
  bool InternetTestOn() const { return internetTest_; }
  bool DownTestOn() const { return downTest_; }
  int IntervalMs() const { return intervalMs_; }
  int DownTimeMs() const { return downTimeMs_; }
  const std::string& DownProgram() const { return downProgram_; }
  const std::string& DownCommand() const { return downCommand_; }
  const std::string& DownKeys() const { return downKeys_; }
  const std::string& Url(int index) const { return urls_[index]; }
  int ResetExampleIndex() const { return resetExample_; }

  // What the setup dialog and the commands change.
  void SetUrl(int index, std::string url);
  void SetDownProgram(std::string text);
  void SetDownCommand(std::string text);
  void SetDownKeys(std::string text);
  void SetIntervalSeconds(int seconds) { intervalMs_ = seconds * 1000; }
  void SetDownTimeMinutes(int minutes) { downTimeMs_ = minutes * 60000; }
  // IT: Internet test on, test at the next tick.
  void InternetTestOnNow();
  // ITO: both tests off, probes closed, the LAN asked at once.
  void InternetTestOff();
  // IDT: both tests on, test at the next tick.
  void DownTestOnNow();
  // IDTO: down test off, down timer cleared.
  void DownTestOff();
  // DIU: every setting to its default, probes closed.
  void LoadDefaults();
  // Loads the next reset example into program, command and keys.
  void LoadResetExample();
  void RequestReset() { resetRequested_ = true; }
  bool ResetRequested() const { return resetRequested_; }
  void ClearResetRequest() { resetRequested_ = false; }

  // State.
  const ConnectionState& State() const { return state_; }
  ConnectionState& State() { return state_; }
  std::string LanText() const { return state_.LanText(); }
  std::string InternetText() const { return state_.InternetText(); }
  int PendingRequests() const { return pending_; }

  // Collects reset programs that have ended.
  void ReapPrograms() { runner_.ReapFinished(); }
  bool IsTestDue();
  void RunTest();
  // A request's note (InternetProbe::Note) for URL index 0 to 4.
  void OnStatus(int note, int index);
  void CloseProbes();
  // Non-zero when the reset was carried out.
  int RunReset();

  // Down timer step of the tick: 1 when a reset is due now (request or
  // down time), 0 otherwise.
  bool ResetDue();

  std::string_view HeaderName() const override { return "[INTERNET]"; }
  void WriteSection(std::string& out) const override;
  int ParseCommands(std::string_view line, std::size_t& pos) override;

 private:
  std::int64_t Now() const { return clock_.TickMs() % kTickWrap; }
  std::int64_t Since(std::int64_t then) const;
  int ParseOne(std::string_view line, std::size_t& pos);

  Reporter& reporter_;
  const Clock& clock_;
  InternetProbe* probe_;
  ProgramRunner& runner_;
  std::function<bool()> lan_;
  std::string programDirectory_;
  std::string executableName_;

  bool internetTest_ = true;
  int intervalMs_ = 60000;
  bool downTest_ = false;
  int downTimeMs_ = 600000;
  std::string downProgram_;
  std::string downCommand_;
  std::string downKeys_;
  std::array<std::string, kUrls> urls_;
  int resetExample_ = 0;

  ConnectionState state_;
  std::int64_t lastTestTick_ = -1;
  bool lastLan_ = false;
  std::int64_t downSince_ = -1;
  bool resetRequested_ = false;
  int pending_ = 0;
  std::array<bool, kUrls> answered_{};
  bool probeOpen_ = false;
};

}  // namespace v2
