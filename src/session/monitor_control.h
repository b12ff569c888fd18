#pragma once
// The connection monitor and the error log as the window drives them: the
// timer's tick, the LAN and Internet state it shows, logging on and off,
// the log cleared or opened, and the window's network probe.

#include <string>

#include "monitor/connection_monitor.h"
#include "monitor/error_log.h"
#include "monitor/internet_test.h"

namespace v2 {

class MonitorControl {
 public:
  MonitorControl(ConnectionMonitor& monitor, ErrorLog& log, InternetTest& internet)
      : monitor_(monitor), log_(log), internet_(internet) {}

  int Tick() { return monitor_.MonitorTick(ConnectionMonitor::kTick); }
  const ConnectionState& Connection() const { return monitor_.State(); }
  bool Logging() const { return log_.LogMode() > 0; }
  void ToggleLogging() { monitor_.MonitorTick(Logging() ? ConnectionMonitor::kLogOff : ConnectionMonitor::kLogOn); }
  void ClearLog() { monitor_.MonitorTick(ConnectionMonitor::kLogReset); }
  const std::string& LogPath() const { return log_.LogFileName(); }
  // The window hands in its network probe, and takes it back before it goes.
  void SetInternetProbe(InternetProbe* probe) { internet_.SetProbe(probe); }

 private:
  ConnectionMonitor& monitor_;
  ErrorLog& log_;
  InternetTest& internet_;
};

}  // namespace v2
