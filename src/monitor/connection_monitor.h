#pragma once
// The connection monitor's tick. This part keeps the log in step with the
// requested log mode (header, Start, Stop) and writes the event rows; the
// LAN and Internet tests join it later.

#include "monitor/connection_state.h"
#include "monitor/win32_log_errors.h"

namespace v2 {

class ConnectionMonitor {
 public:
  enum LogEvent {
    kTick = 0,
    kLogOn = 1,     // EL
    kLogReset = 2,  // ELR
    kErrorRow = 3,  // a row with the pending caption, whatever the kind
    kInfoRow = 4,
    kResetRow = 5,
    kResetFailedRow = 6,
    kErrorRowIfKind = 7,  // a row only when the pending kind is not 0
    kLogOff = 8,          // ELO
  };

  explicit ConnectionMonitor(Win32LogErrors& log) : log_(log) {}

  const ConnectionState& State() const { return state_; }
  ConnectionState& State() { return state_; }

  // One tick: 1 when every row of the tick was written (or logging is off), else 0.
  int MonitorTick(int event);

 private:
  int WriteRow(const char* type);

  Win32LogErrors& log_;
  ConnectionState state_;
  int lastLoggedState_ = ConnectionState::kNothingKnown;
};

}  // namespace v2
