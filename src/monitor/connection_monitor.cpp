/*
 * Runs one monitor tick: brings the log file into line with the requested log mode, lets the
 * Internet test reap, test and reset, then writes the event's own row. Rows the tick raises
 * itself, Info and reset, come from a nested call with that event, and every row's 1 or 0 is ANDed
 * into the result.
 */
#include "monitor/connection_monitor.h"

#include "platform/text.h"
#include "services/reporter.h"

namespace v2 {

namespace {

// What the log records of a state: LAN up, Internet up, Internet not tested.
constexpr int kLoggedBits = ConnectionState::kLanUp | ConnectionState::kInternetUp | ConnectionState::kNotTested;

}  // namespace

int ConnectionMonitor::WriteRow(const char* type) {
  const ConnectionState& state = State();
  return log_.Write(Format("%s,%s,%s\n", type, state.LanText().c_str(), state.InternetText().c_str()));
}

int ConnectionMonitor::MonitorTick(int event) {
  switch (event) {
    case kLogOn: log_.SetLogMode(1); break;
    case kLogReset: log_.SetLogMode(2); break;
    case kLogOff: log_.SetLogMode(0); break;
    default: break;
  }

  ConnectionState& state = State();
  if (log_.LogMode() > log_.LoggedMode()) {
    // Switching on: a new or replaced file first gets the header, which Write prefixes with the
    // stamp columns' names; any failed row ends the tick with 0.
    if ((log_.LogMode() == 2 || !log_.LogFileExists()) && log_.Write(ErrorLog::kHeaderRow) == 0) return 0;
    if (WriteRow("Start") == 0) return 0;
    if (!(state.state & ConnectionState::kTestRunning)) lastLoggedState_ = state.state;
  } else if (log_.LogMode() < log_.LoggedMode()) {
    if (WriteRow("Stop") == 0) return 0;
  }

  int result = 1;
  internet_.ReapPrograms();
  if (internet_.IsTestDue()) internet_.RunTest();
  if (internet_.ResetDue()) {
    const int done = internet_.RunReset();
    // RunReset's outcome picks the reset or the reset-failed row.
    result &= MonitorTick(done != 0 && result != 0 ? kResetRow : kResetFailedRow);
  } else if (!(state.state & ConnectionState::kTestRunning) && ((state.state ^ lastLoggedState_) & kLoggedBits)) {
    lastLoggedState_ = state.state;
    result &= MonitorTick(kInfoRow);
  }

  // The event's own row; the caption is copied before writing, since a
  // failed write extends the pending message.
  const std::string caption = reporter_.Caption();
  switch (event) {
    case kErrorRow: return result & WriteRow(caption.c_str());
    case kInfoRow: return result & WriteRow("Info");
    case kResetRow: return result & WriteRow("Internet Reset");
    case kResetFailedRow: return result & WriteRow("Internet Reset Failed");
    case kErrorRowIfKind: return reporter_.ErrorKind() != 0 ? result & WriteRow(caption.c_str()) : result;
    default: return result;
  }
}

}  // namespace v2
