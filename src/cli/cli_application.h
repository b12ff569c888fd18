#pragma once
// vellory2-cli: the command language without a window. Owns what the window
// program's main window owns (so far: files, clock, settings owners, the
// command processor, the error log and the monitor's log part). Like the
// window it reads the settings file, applies the command text of its
// arguments as start-up applies the command line, prints the pending message
// on stderr (logging an error row for it), and on the way out writes the
// settings file and the log's Stop row.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backup/backup_control.h"
#include "cli/cli_backup.h"
#include "cli/console_user_interface.h"
#include "platform/clock.h"
#include "platform/win32_files.h"
#include "monitor/connection_monitor.h"
#include "services/win32_log_errors.h"
#include "services/user_interface.h"
#include "settings/command_input.h"
#include "settings/command_processor.h"
#include "settings/section_owner.h"
#include "settings/win32_date_time.h"
#include "settings/win32_display_size.h"
#include "settings/win32_options.h"
#include "tagged/tagged_command_input.h"
#include "tagged/tracking_file.h"
#include "tagged/win32_tagged_file.h"

namespace v2 {

class CliApplication {
 public:
  static constexpr int kExitOk = 0;
  static constexpr int kExitReported = 1;  // a message was reported
  static constexpr int kExitMisuse = 2;    // the CLI's own options were misused

  CliApplication(std::ostream& out, std::ostream& err);

  // argv[0] is the program name. Returns the exit status.
  int Run(int argc, const char* const* argv);

  const Win32Options& Options() const { return options_; }
  const Win32DateTime& DateTime() const { return dateTime_; }
  const Win32DisplaySize& DisplaySize() const { return displaySize_; }
  const CommandProcessor& Processor() const { return processor_; }
  const Win32LogErrors& Log() const { return log_; }
  const BackupControl& Backup() const { return backup_; }
  // Present once Run has taken the options.
  const Win32Files* Files() const { return filesSet_ ? &files_ : nullptr; }

 private:
  struct Arguments {
    bool help = false;
    bool listDrives = false;
    bool exitCount = false;  // exit status: the sum of the result counters
    bool noWait = false;     // fail at once while another run works on a backup drive
    std::optional<std::string> home;
    std::optional<std::string> drives;
    std::string commandText;
  };
  // Nothing when the arguments are misused (the reason is on stderr).
  std::optional<Arguments> ParseArguments(const std::vector<std::string>& args);
  int Misuse(const std::string& why);
  void PrintUsage();
  // Start-up as the window does it: settings file, command text, first tick.
  void StartUp(const std::string& commandText);
  // Closing as the window does it: settings file, then the Stop row.
  void ShutDown();
  // Logs, prints and discards the pending message; remembers that there was
  // one and returns true for it.
  bool FlushPendingMessage();
  // Runs the backup the command text asked for (EXECUTE) unless start-up
  // failed; true when a run was asked for and failed.
  bool RunBackup();

  std::ostream& out_;
  std::ostream& err_;
  SystemClock clock_;
  ConsoleUserInterface ui_;
  Win32Files files_;
  bool filesSet_ = false;
  Win32Options options_;
  Win32DateTime dateTime_;
  TrackingFile tracking_{clock_, dateTime_};
  Win32TaggedFile tagged_{files_, tracking_};
  Win32DisplaySize displaySize_{ui_};
  Win32LogErrors log_{dateTime_, clock_};
  ConnectionMonitor monitor_{log_};
  SectionRegistry registry_;
  std::string settingsPath_;
  bool reported_ = false;
  bool startupError_ = false;  // settings file or command text in error
  TaggedCommandInput input_{tagged_};
  CommandProcessor processor_{registry_, input_};
  BackupControl backup_{files_, processor_};
  CliBackup run_;
};

}  // namespace v2
