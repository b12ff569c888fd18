#pragma once
// Everything the window needs from the core, behind one small class. It
// builds and wires the core's owner objects as the console program does.
// This is the place that will take the front-end-neutral application core
// object once it exists: the window should keep talking to this interface.

#include <cstdint>
#include <optional>
#include <string>

#include "backup/backup_control.h"
#include "backup/backup_run.h"
#include "backup/quillon_run_engine.h"
#include "engine/exclude_list_file.h"
#include "engine/win32_quillon.h"
#include "monitor/connection_monitor.h"
#include "platform/clock.h"
#include "platform/win32_files.h"
#include "services/user_interface.h"
#include "services/win32_log_errors.h"
#include "settings/command_processor.h"
#include "settings/section_owner.h"
#include "settings/win32_date_time.h"
#include "settings/win32_display_size.h"
#include "settings/win32_options.h"
#include "tagged/tagged_command_input.h"
#include "tagged/tracking_file.h"
#include "tagged/win32_tagged_file.h"

namespace v2 {

class ShellCore {
 public:
  ShellCore(UserInterface& ui, const Clock& clock);
  ShellCore(const ShellCore&) = delete;
  ShellCore& operator=(const ShellCore&) = delete;

  // Finds the program directory and the drives (VELLORY2_HOME,
  // VELLORY2_DRIVES and their defaults). False with the reason in `why`.
  bool Locate(std::string* why);
  // The program directory (host path, no trailing slash).
  const std::string& ProgramDirectory() const { return home_; }
  const std::string& SettingsPath() const { return settingsPath_; }
  // The settings file named after the executable, read for the window
  // positions before the window exists.
  std::string PositionFile(const std::string& executablePath) const;

  // Start-up, in the window's order. Each records a start-up error.
  void ReadSettingsFile();
  void ApplyCommandText(const std::string& commandText);
  void FirstMonitorTick();
  bool StartupError() const { return startupError_; }

  // Shut-down: the settings file (1 when written), then the log's Stop row.
  int WriteSettingsFile();
  void StopLog();

  // The pending message, once, into the error log (when logging is on).
  void LogPendingMessage();
  // Forgets the pending message (a new command starts, or it was shown).
  void DiscardPendingMessage();

  // The exit status: the sum of the five result counters, at most 255 (an
  // exit status holds eight bits; a larger sum must not look small).
  int ExitCode() const;
  // The present drive letters (bit i for A+i).
  unsigned PresentDrives() const { return files_.Drives().PresentMask(); }

  const Clock& Time() const { return clock_; }
  Win32Files& Files() { return files_; }
  Win32Options& Options() { return options_; }
  Win32DateTime& DateTime() { return dateTime_; }
  Win32DisplaySize& DisplaySize() { return displaySize_; }
  Win32LogErrors& Log() { return log_; }
  ConnectionMonitor& Monitor() { return monitor_; }
  CommandProcessor& Processor() { return processor_; }
  BackupControl& Backup() { return backup_; }
  BackupRun& Run() { return run_; }
  const RunEngine& Engine() const { return runEngine_; }

 private:
  const Clock& clock_;
  Win32Files files_;
  Win32Options options_;
  Win32DateTime dateTime_;
  TrackingFile tracking_{clock_, dateTime_};
  Win32TaggedFile tagged_{files_, tracking_};
  Win32DisplaySize displaySize_;
  Win32LogErrors log_{dateTime_, clock_};
  ConnectionMonitor monitor_{log_};
  SectionRegistry registry_;
  TaggedCommandInput input_{tagged_};
  CommandProcessor processor_{registry_, input_};
  BackupControl backup_{files_, processor_};
  Win32Quillon engine_;
  ExcludeListFileReader listReader_{tagged_};
  QuillonRunEngine runEngine_{engine_, "vellory2"};
  BackupRun run_;
  std::string home_;
  std::string settingsPath_;
  bool startupError_ = false;
  bool pendingLogged_ = false;
};

}  // namespace v2
