/*
 * Holds the session's lifetime from setup to shut-down. The constructor registers each settings
 * owner under its section slot, so the settings file and the command processor can reach it. Open
 * sets the paths from the program directory, so it must succeed before StartUp reads the settings
 * file. StartUp decides `startUpFailed_` and leaves any message pending. The one-shot processor
 * flags are then consumed by TakeStartRequest, TakeStartAction, TakeExecuteRequest or OpenFile.
 * Pending messages are taken or logged through `pendingLogged_`, so each one gets a single error
 * row.
 */
#include "session/vellory2_session.h"

#include "platform/text.h"
#include "platform/text_file.h"
#include "services/reporter.h"
#include "settings/settings_file.h"

namespace v2 {

namespace {

// A "<file" command text holds at most this many characters.
constexpr std::size_t kCommandFileTextChars = 299;

}  // namespace

// Section slots map to owners here, so a settings line or command reaches its owner only through
// `registry_`.
Vellory2Session::Vellory2Session(UserInterface& ui, const Clock& clock) : clock_(clock), port_(ui) {
  port_.WatchCancel(run_.controller.CancelRequestFlag());
  registry_.Register(SectionSlot::Options, &options_);
  registry_.Register(SectionSlot::DateTime, &host_.DateTime());
  registry_.Register(SectionSlot::DisplayPositions, &displaySize_);
  registry_.Register(SectionSlot::LogErrors, &log_);
  registry_.Register(SectionSlot::Internet, &internet_);
  registry_.Register(SectionSlot::Vellory2, &backup_.commands);
  registry_.Register(SectionSlot::Help, &helpHistory_);
  backup_.control.SetDateTimeText([this] { return ClockText(); });
}

bool Vellory2Session::Open(const Setup& setup, std::string* why) {
  if (!host_.Locate({setup.home, setup.drives, false}, why)) return false;
  const std::string& home = host_.ProgramDirectoryPath();
  log_.SetDirectory(home);
  runner_.SetOutputDirectory(home);
  // Only the last path component is passed on: "/opt/v2/vellory2" gives "vellory2", and a name
  // without a slash is passed whole.
  const auto slash = setup.executableName.find_last_of('/');
  internet_.SetProgram(host_.ProgramDirectoryWindowsPath(),
                       setup.executableName.substr(slash == std::string::npos ? 0 : slash + 1));
  host_.Tracking().SetPath(TrackingFile::PathIn(home));
  settingsPath_ = host_.SettingsPath();
  // Control files are taken from the program directory's drive.
  backup_.control.SetProgramDirectory(host_.ProgramDirectoryWindowsPath());
  host_.SetProgramName(setup.executableName);
  runEngine_.SetModulePath(setup.executableName);
  dryRun_.SetModulePath(setup.executableName);
  readOnly_ = setup.readOnly;
  // In read-only mode EXECUTE builds a dry run in place of the real run.
  if (readOnly_) backup_.commands.SetRunBuilder([this] { return dryRun_.Build(); });
  run_.guard.SetLockDirectory(home);
  run_.guard.SetWait(setup.waitForBusyBackup);
  commandTextReplacesSavedChoices_ = setup.commandTextReplacesSavedChoices;
  return true;
}

void Vellory2Session::StartUp(const std::string& commandText, const std::function<void()>& afterSettings) {
  startUpFailed_ = false;
  SettingsFile settings(reporter_, registry_, settingsPath_);
  if (!readOnly_) settings.RemoveLeftovers();
  // The quiet-delete fallback is on only while the settings file is read, and off again before the
  // command text.
  backup_.commands.SetQuietDeleteFallback(true);
  using Read = SettingsFile::ReadResult;
  // A missing settings file counts as read, so a first start reports no settings error.
  const Read read = HostFileExists(settingsPath_) == PathKind::kFile ? settings.ReadSettings() : Read::kRead;
  const bool readFailed = read == Read::kLinesFailed || read == Read::kUnreadable;
  backup_.commands.SetQuietDeleteFallback(false);
  if (readFailed) {
    startUpFailed_ = true;
    reporter_.SetContinue();
    reporter_.Report(0, " - INI File Parameter");
  }
  if (afterSettings) afterSettings();
  const int result = processor_.ProcessCommands(commandText);
  // kExit (1) is not below zero, so an EXIT records exit-after-start without failing start-up.
  if (result == CommandProcessor::kExit) processor_.SetExitAfterStart(true);
  if (result < 0) {
    startUpFailed_ = true;
    reporter_.SetContinue();
    reporter_.Report(0, " - Command Line Parameter");
  } else if (readFailed && commandTextReplacesSavedChoices_ && settings.FailedLines() > 0 &&
             std::size_t(settings.FailedLines()) == backup_.commands.SavedChoiceFailures() &&
             backup_.commands.SavedChoicesReplaced()) {
    // The pending message is the file's alone, about choices set again since.
    startUpFailed_ = false;
    // The file's message is dropped only when its failed line count equals the saved-choice
    // failures and the choices were replaced; for example, 2 failed lines and 2 such failures.
    reporter_.Discard();
  }
  // The first monitor tick runs only with logging on, because read-only writes no log rows.
  if (log_.LogMode() > 0 && !readOnly_) monitor_.MonitorTick(ConnectionMonitor::kTick);
}

bool Vellory2Session::Execute(bool prepared) {
  // An empty sort order leaves the engine's current order unchanged.
  if (!options_.SortOrder().empty()) host_.Engine().SetSortOrder(options_.SortOrder());
  return run_.controller.Execute(prepared);
}

bool Vellory2Session::RefreshDrives() {
  const std::string& home = host_.ProgramDirectoryPath();
  // A given table, or no program directory, is never discovered again.
  if (host_.DrivesGiven() || home.empty()) return false;
  DriveTable found = DriveTable::FromEnvironment(home);
  const DriveTable& now = host_.Files().Drives();
  bool same = true;
  // Letters A to Z are compared, stopping at the first difference. A letter matches when both
  // tables lack it, or when both hold the same root; D: present in only one table ends the loop
  // with `same` false.
  for (char letter = 'A'; letter <= 'Z' && same; ++letter) {
    const std::string* a = found.Root(letter);
    const std::string* b = now.Root(letter);
    same = (a == nullptr) == (b == nullptr) && (a == nullptr || *a == *b);
  }
  if (same) return false;
  host_.Files() = DriveFiles(std::move(found));
  return true;
}

Vellory2Session::StartRequest Vellory2Session::TakeStartRequest() {
  // The flag is cleared whether or not it was set, so a second call returns kNone.
  const bool asked = processor_.ExecuteAtStart();
  processor_.SetExecuteAtStart(false);
  if (!asked) return StartRequest::kNone;
  return startUpFailed_ ? StartRequest::kRefuse : StartRequest::kExecute;
}

Vellory2Session::StartAction Vellory2Session::TakeStartAction() {
  const StartRequest request = TakeStartRequest();
  if (request == StartRequest::kExecute) return StartAction::kExecute;
  // Exit is honoured only without a start-up error; otherwise the flag is cleared below, so
  // ExitAfterRun later reads false.
  if (processor_.ExitAfterStart() && !startUpFailed_) return StartAction::kExit;
  // After a start-up error the window stays open for its messages.
  processor_.SetExitAfterStart(false);
  if (request == StartRequest::kRefuse) run_.controller.Refuse();
  return StartAction::kNone;
}

void Vellory2Session::ReportMissingControlFile() {
  if (!backup_.control.Valid()) reporter_.Report(0, "No Valid INI Control File Selected");
}

int Vellory2Session::SaveSettings() {
  // Read-only returns 0 without writing, the same as a settings file that was not written.
  if (readOnly_) return 0;
  return SettingsFile(reporter_, registry_, settingsPath_).WriteSettings();
}

void Vellory2Session::ShutDown(const std::function<void(const std::string&)>& show) {
  if (readOnly_) {
    TakePendingMessage(show);
    return;
  }
  // The message is taken after each step, so every step's message reaches `show` before the next
  // step runs.
  SaveSettings();
  TakePendingMessage(show);
  monitor_.MonitorTick(ConnectionMonitor::kLogOff);
  TakePendingMessage(show);
}

std::string Vellory2Session::OpenFolder() {
  if (backup_.control.Valid())
    if (const auto host = host_.Files().ToHost(backup_.control.Path())) return host->substr(0, host->rfind('/') + 1);
  std::string home = host_.ProgramDirectoryPath();
  if (!home.empty() && home.back() != '/') home += '/';
  return home;
}

void Vellory2Session::DrivesChanged() {
  backup_.drives.ListDrives();
  if (drivesChanged_) drivesChanged_();
}

void Vellory2Session::RebuildDrives() {
  // A given table is kept, but the drive list and hook are still refreshed.
  if (!host_.DrivesGiven()) host_.Files().SetDrives(DriveTable::FromEnvironment(host_.ProgramDirectoryPath()));
  DrivesChanged();
}

bool Vellory2Session::TakePendingMessage(const std::function<void(const std::string&)>& show) {
  if (!reporter_.Pending()) return false;
  // The row is logged before the discard, so the discard's reset of `pendingLogged_` cannot allow
  // a second row.
  LogPendingMessage();
  // Taken before it is shown: a box runs the event loop, and the status
  // timer would find the same message still pending and show it again.
  const std::string text = reporter_.Text();
  DiscardPendingMessage();
  show(text);
  return true;
}

void Vellory2Session::LogPendingMessage() {
  // With nothing pending, the flag is reset so the next message gets its row.
  if (!reporter_.Pending()) {
    pendingLogged_ = false;
    return;
  }
  // A message already logged, or any message in read-only mode, writes no row.
  if (pendingLogged_ || readOnly_) return;
  pendingLogged_ = true;
  monitor_.MonitorTick(ConnectionMonitor::kErrorRowIfKind);
}

void Vellory2Session::DiscardPendingMessage() {
  reporter_.Discard();
  pendingLogged_ = false;
}

void Vellory2Session::ShowEngineMessagesAsTheyCome(std::function<void(const std::string&)> show) {
  // Each engine message also reaches the controller, so the run still fails for it.
  host_.Engine().SetMessageSink([this, show = std::move(show)](const std::string& message) {
    show(message);
    run_.controller.NoteMessage();
  });
}

bool Vellory2Session::TakeExecuteRequest() {
  const bool prepared = processor_.ExecuteAtStart();
  // The request is consumed: a second call returns false until a command sets it again.
  processor_.SetExecuteAtStart(false);
  return prepared;
}

Vellory2Session::OpenResult Vellory2Session::OpenFile(const std::string& hostPath) {
  // A host path outside every drive root has no drive-letter form and is reported as not found.
  const std::optional<std::string> path = host_.Files().Drives().ToWindows(hostPath);
  if (!path) {
    reporter_.Message("File Not Found on a Drive Letter: \"%s\"", hostPath.c_str());
  } else if (backup_.control.IsControlFile(*path, backup_.settings.source) == 1) {
    backup_.commands.SetControlFile(*path);
  } else if (const std::string text = "<" + *path; CharCount(text) > kCommandFileTextChars) {
    // A cut name would read another file.
    reporter_.Message("String Length Exceeded: %d Max", static_cast<int>(kCommandFileTextChars));
  } else {
    // Any other file becomes the command text "<path", which the command input reads as a
    // reference to that file's lines.
    const int result = processor_.ProcessCommands(text);
    if (result == CommandProcessor::kExit) processor_.SetExitAfterStart(true);
    // kExecute is returned only when processing reported no error and a command asked for a run.
    if (result >= 0 && processor_.ExecuteAtStart()) return OpenResult::kExecute;
    // A run requested by a failed command text is refused, so its build is released.
    if (processor_.ExecuteAtStart()) {
      // The run its commands asked for does not start; what its build held is let go.
      processor_.SetExecuteAtStart(false);
      run_.controller.Refuse();
    }
  }
  return OpenResult::kDone;
}

void Vellory2Session::SetSortOrder(const std::string& order) {
  options_.SetSortOrder(order);
  // The engine is given the order read back from `options_`, then resorted to apply it to the
  // lists it already holds.
  host_.Engine().SetSortOrder(options_.SortOrder());
  host_.Engine().Resort(options_.SortOrder());
}

std::string Vellory2Session::ClockText() {
  DateTimeFormat& dateTime = host_.DateTime();
  // The time is taken from the clock on each call, then formatted.
  dateTime.TakeTime(clock_);
  dateTime.DateTimeText();
  return dateTime.Text();
}

bool Vellory2Session::TwelveHour() { return (host_.DateTime().FormatFlags() & DateTimeFormat::kTwelveHour) != 0; }

void Vellory2Session::ToggleTwelveHour() { host_.DateTime().ToggleTwelveHour(); }

int Vellory2Session::CountStatus(std::uint64_t sum, bool failed) {
  if (failed) return kFailedRunStatus;
  // For example, a failed run gives 255, a sum of 300 gives 254, and a sum of 7 gives 7.
  return sum > kMaxCountStatus ? kMaxCountStatus : static_cast<int>(sum);
}

int Vellory2Session::ResultExitCode() const {
  // The status reflects the last run's counters, and is 255 once that run failed.
  return CountStatus(run_.totals.ResultSum(), run_.controller.LastRunFailed());
}

}  // namespace v2
