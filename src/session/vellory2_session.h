#pragma once
// The application core: what the program's main window owns, for every front
// end. The error channel they all report to, one instance of each settings
// owner, the command processor, the backup owners, the engine and the run,
// the error log and the connection monitor;
// start-up (settings file, command text, first monitor tick), shut-down
// (settings file, Stop row) and taking the pending message. The window and
// vellory2-cli drive it and only show what it asks them to.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backup/backup_control.h"
#include "backup/backup_run.h"
#include "backup/dry_run.h"
#include "backup/quillon_run_engine.h"
#include "backup/run_port.h"
#include "monitor/connection_monitor.h"
#include "monitor/error_log.h"
#include "monitor/internet_probe.h"
#include "monitor/internet_test.h"
#include "monitor/program_runner.h"
#include "platform/clock.h"
#include "platform/drive_table.h"
#include "services/reporter.h"
#include "services/user_interface.h"
#include "session/backup_choices.h"
#include "session/control_file_editing.h"
#include "session/drive_mapping.h"
#include "session/engine_host.h"
#include "session/monitor_control.h"
#include "session/step_listing.h"
#include "settings/command_processor.h"
#include "settings/help_search_history.h"
#include "settings/section_owner.h"
#include "settings/view_options.h"
#include "settings/window_positions.h"
#include "tagged/tagged_command_input.h"

namespace v2 {

class Vellory2Session {
 public:
  // Where the session lives; what is not given comes from the process
  // (VELLORY2_HOME, VELLORY2_DRIVES, the drive map file, the mounts).
  struct Setup {
    std::optional<std::string> home;
    std::optional<DriveTable> drives;
    // The engine's executable name (titles, entry 0 of its argument tables).
    std::string executableName = "vellory2";
    // A run whose backup drive another run holds waits for it; else it fails at once.
    bool waitForBusyBackup = true;
    // A preview: the session writes no file of its own (settings file, log
    // rows, leftovers), and EXECUTE builds a dry run instead of the run.
    bool readOnly = false;
    // Settings-file errors about SOURCE=, BACKUP= or FILE= that the command
    // text sets again successfully are dropped and fail no start-up: a
    // complete command line from cron runs whatever the file saved.
    bool commandTextReplacesSavedChoices = false;
  };

  // What start-up asks the front end to do once it has shown its messages.
  enum class StartRequest { kNone, kExecute, kRefuse };

  // `ui` is the front end's port; the session hands the run's port (the same
  // with the run's cancel request folded in) to everything it owns.
  Vellory2Session(UserInterface& ui, const Clock& clock);
  Vellory2Session(const Vellory2Session&) = delete;
  Vellory2Session& operator=(const Vellory2Session&) = delete;

  // Finds the program directory and the drive table. False, with the reason
  // in `why`, when there is no program directory or VELLORY2_DRIVES is set
  // but no drive map.
  bool Open(const Setup& setup, std::string* why);

  // Start-up as the window does it: the settings file (" - INI File
  // Parameter" continues its message), `afterSettings` (the window's short
  // message pump), the command text (" - Command Line Parameter"), the
  // first monitor tick when logging is on. A message is left pending for
  // the front end to take.
  void StartUp(const std::string& commandText, const std::function<void()>& afterSettings = {});
  bool StartUpFailed() const { return startUpFailed_; }
  // The start-up Execute: kExecute when asked for, kRefuse when asked for
  // after a start-up error (the run must not start). Asked once.
  StartRequest TakeStartRequest();
  // What a front end that stays open does once start-up is done: run, close
  // (an exit asked for and no start-up error), or nothing. The exit request
  // is dropped and a refused run let go here. Asked once.
  enum class StartAction { kNone, kExecute, kExit };
  StartAction TakeStartAction();
  // Reports "No Valid INI Control File Selected" (pending) when start-up
  // left no control file selected.
  void ReportMissingControlFile();

  // Starts a run (the list EXECUTE built when `prepared`), with the sort
  // order setting as it is now. False while a run is under way.
  bool Execute(bool prepared);

  // Discovers the drive table again when it was discovered (not given by
  // the caller or VELLORY2_DRIVES): a disk mounted or unmounted, a changed
  // drive map file. True when the table changed.
  bool RefreshDrives();

  // Writes the settings file now; 1 when it was written.
  int SaveSettings();

  // Shut-down: the settings file, then the Stop row (each may leave a
  // message pending; `show` takes it as TakePendingMessage does).
  void ShutDown(const std::function<void(const std::string&)>& show);

  // Writes the error row of a pending message whose kind is not 0, hands
  // its text to `show`, then discards it. True when there was one.
  bool TakePendingMessage(const std::function<void(const std::string&)>& show);
  // Writes the error row of a pending message and leaves it pending, for a
  // window that shows it until the next command. A message gets its row
  // once, here or when it is taken, as long as it is discarded through
  // DiscardPendingMessage.
  void LogPendingMessage();
  void DiscardPendingMessage();

  // Engine messages are handed to `show` as they come (the run still fails
  // for them); without this the first stays pending for the window.
  void ShowEngineMessagesAsTheyCome(std::function<void(const std::string&)> show);

  // The exit status of the window program and of --exit-count: the sum of
  // the last run's result counters, at most kMaxCountStatus (a status has 8
  // bits; never a misleading low value), or kFailedRunStatus when that run
  // failed or was cancelled, whatever it counted.
  static constexpr int kMaxCountStatus = 254;
  static constexpr int kFailedRunStatus = 255;
  int ResultExitCode() const;
  static int CountStatus(std::uint64_t sum, bool failed);

  // The drive list is rebuilt and the front end's hook told (menus, toolbar).
  void DrivesChanged();
  void OnDrivesChanged(std::function<void()> hook) { drivesChanged_ = std::move(hook); }
  // The drive table again from the drive map file, then DrivesChanged. A
  // table given by the front end or VELLORY2_DRIVES stays as it is.
  void RebuildDrives();
  // Whether the drive table was given whole (the drive map file is not read).
  bool DrivesGiven() const { return host_.DrivesGiven(); }

  // ---- What the front ends do --------------------------------------------

  // The run Execute started: its events, its state, one step, the user's
  // answers while it waits, Cancel.
  void SetRunEvents(RunEvents* events) { run_.controller.SetEvents(events); }
  const RunController& RunState() const { return run_.controller; }
  void StepRun() { run_.controller.DoStep(); }
  void ContinueRun() { run_.controller.Continue(); }
  void ToggleConfirm() { run_.controller.ToggleConfirm(); }
  void CancelRun() { run_.controller.Cancel(); }
  // A run asked for does not start: what its build held is let go.
  void RefuseRun() { run_.controller.Refuse(); }
  void ClearResultLine() { run_.controller.ClearResultLine(); }
  // Whether Execute builds the run list, which is then taken: the command
  // text or a command file asked for Execute and built it already.
  bool TakeExecuteRequest();
  // The window closes after the run (Execute and Exit in the command text).
  bool ExitAfterRun() const { return processor_.ExitAfterStart(); }
  // The actions the run list will hold, as the Execute button names them.
  std::string PlannedActions() const { return run_.builder.ActionNames(); }
  StepListing& Listing() { return listing_; }

  // The drives, the action states, the presets, the drive list.
  BackupChoices& Choices() { return choices_; }
  // The control file as the control-file dialogs change it.
  ControlFileEditing& ControlEditing() { return controlEditing_; }
  // Letters for folders in the drive map file.
  DriveMapping& DriveMap() { return driveMap_; }
  unsigned PresentDrives() { return host_.Files().Drives().PresentMask(); }

  // File Open: a control file is selected; another file's commands are
  // processed as "<path" (kExecute: they asked for Execute and built it).
  enum class OpenResult { kDone, kExecute };
  OpenResult OpenFile(const std::string& hostPath);

  // The file sort order (the setting; the engine's lists follow it).
  const std::string& SortOrder() const { return options_.SortOrder(); }
  void SetSortOrder(const std::string& order);
  bool LineTracksOrder() { return host_.Engine().Options().lineTracksOrder; }
  void SetLineTracksOrder(bool on) { host_.Engine().Options().lineTracksOrder = on; }

  // The connection monitor and the error log.
  MonitorControl& Monitoring() { return monitoring_; }

  // The date and time as the status bar shows them, in the chosen format.
  std::string ClockText();
  bool TwelveHour();
  void ToggleTwelveHour();

  // The error channel: the pending message and its kind.
  Reporter& Errors() { return reporter_; }
  const Clock& Time() const { return clock_; }
  const std::string& ProgramDirectoryPath() const { return host_.ProgramDirectoryPath(); }
  // Where File > Open starts (a host folder): the current control file's, else the program directory.
  std::string OpenFolder();
  const std::string& SettingsPath() const { return settingsPath_; }

  DriveFiles& Files() { return host_.Files(); }
  ViewOptions& Options() { return options_; }
  DateTimeFormat& DateTime() { return host_.DateTime(); }
  WindowPositions& DisplaySize() { return displaySize_; }
  HelpSearchHistory& HelpHistory() { return helpHistory_; }
  CommandProcessor& Processor() { return processor_; }
  SectionRegistry& Registry() { return registry_; }
  ErrorLog& Log() { return log_; }
  ConnectionMonitor& Monitor() { return monitor_; }
  InternetTest& Internet() { return internet_; }
  ProgramRunner& Programs() { return runner_; }
  TaggedFile& Tagged() { return host_.Tagged(); }
  TrackingFile& Tracking() { return host_.Tracking(); }
  BackupControl& Backup() { return backup_; }
  DirectoryEngine& Engine() { return host_.Engine(); }
  BackupRun& Run() { return run_; }
  RunController& Controller() { return run_.controller; }
  DryRun& Preview() { return dryRun_; }
  bool ReadOnly() const { return readOnly_; }
  const RunTotals& Totals() const { return run_.totals; }
  UserInterface& Port() { return port_; }

 private:
  // First: every owner below reports to it.
  Reporter reporter_;
  const Clock& clock_;
  RunPort port_;
  EngineHost host_{reporter_, port_, clock_};
  ViewOptions options_;
  WindowPositions displaySize_{reporter_, port_};
  HelpSearchHistory helpHistory_;
  ErrorLog log_{reporter_, host_.DateTime(), clock_};
  ProgramRunner runner_{reporter_, host_.Files(), clock_};
  // The window hands in its network probe; until then the Internet is not tested.
  InternetTest internet_{reporter_, clock_, nullptr, runner_};
  ConnectionMonitor monitor_{reporter_, log_, internet_};
  SectionRegistry registry_;
  TaggedCommandInput input_{host_.Tagged()};
  CommandProcessor processor_{reporter_, registry_, input_};
  BackupControl backup_{reporter_, host_.Files(), processor_};
  QuillonRunEngine runEngine_{reporter_, host_.Engine(), "vellory2"};
  BackupRun run_{reporter_, backup_, host_.Files(), port_, runEngine_, processor_};
  DryRun dryRun_{reporter_, backup_, host_.Files(), port_, host_.Engine(), "vellory2"};
  StepListing listing_{host_.Engine(), host_.Files(), backup_.settings};
  BackupChoices choices_{backup_, run_.controller};
  ControlFileEditing controlEditing_{backup_, host_.Files()};
  DriveMapping driveMap_{host_, [this] { RebuildDrives(); }};
  MonitorControl monitoring_{monitor_, log_, internet_};
  std::string settingsPath_;
  bool commandTextReplacesSavedChoices_ = false;
  bool startUpFailed_ = false;
  bool readOnly_ = false;
  std::function<void()> drivesChanged_;
  bool pendingLogged_ = false;  // the pending message has its error row
};

}  // namespace v2
