#pragma once
// The connection monitor's tick, driven once a second: keeps the log in step
// with the requested log mode (header, Start, Stop), runs the Internet test
// when it is due, keeps the down timer and starts the reset, and writes the
// Info rows and the event rows.

#include "monitor/connection_state.h"
#include "monitor/error_log.h"
#include "monitor/internet_test.h"
#include "services/reporter.h"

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

  ConnectionMonitor(const Reporter& reporter, ErrorLog& log, InternetTest& internet)
      : reporter_(reporter), log_(log), internet_(internet) {}

  const ConnectionState& State() const { return internet_.State(); }
  ConnectionState& State() { return internet_.State(); }
  InternetTest& Internet() { return internet_; }

  // One tick: 1 when every row of the tick was written (or logging is off), else 0.
  int MonitorTick(int event);

 private:
  int WriteRow(const char* type);

  const Reporter& reporter_;
  ErrorLog& log_;
  InternetTest& internet_;
  int lastLoggedState_ = ConnectionState::kNothingKnown;
};

}  // namespace v2
