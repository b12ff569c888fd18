#include "monitor/connection_monitor.h"

#include "platform/text.h"
#include "services/win32_error.h"

namespace v2 {

int ConnectionMonitor::WriteRow(const char* type) {
  return log_.Write(Format("%s,%s,%s\n", type, state_.LanText().c_str(), state_.InternetText().c_str()));
}

int ConnectionMonitor::MonitorTick(int event) {
  switch (event) {
    case kLogOn: log_.SetLogMode(1); break;
    case kLogReset: log_.SetLogMode(2); break;
    case kLogOff: log_.SetLogMode(0); break;
    default: break;
  }

  if (log_.LogMode() > log_.LoggedMode()) {
    if ((log_.LogMode() == 2 || !log_.LogFileExists()) && log_.Write(Win32LogErrors::kHeaderRow) == 0) return 0;
    if (WriteRow("Start") == 0) return 0;
    if (!(state_.state & ConnectionState::kTestRunning)) lastLoggedState_ = state_.state;
  } else if (log_.LogMode() < log_.LoggedMode()) {
    if (WriteRow("Stop") == 0) return 0;
  }

  // The event's own row; the caption is copied before writing, since a
  // failed write extends the pending message.
  const std::string caption = Win32Error::Caption();
  switch (event) {
    case kErrorRow: return WriteRow(caption.c_str());
    case kInfoRow: return WriteRow("Info");
    case kResetRow: return WriteRow("Internet Reset");
    case kResetFailedRow: return WriteRow("Internet Reset Failed");
    case kErrorRowIfKind: return Win32Error::ErrorKind() != 0 ? WriteRow(caption.c_str()) : 1;
    default: return 1;
  }
}

}  // namespace v2
