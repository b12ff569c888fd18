#include "session/vellory2_session.h"

#include <cstdlib>

#include "platform/text_file.h"
#include "services/program_info.h"
#include "services/win32_error.h"
#include "settings/settings_file.h"

namespace v2 {

Vellory2Session::Vellory2Session(UserInterface& ui, const Clock& clock) : clock_(clock), port_(ui) {
  port_.WatchCancel(run_.controller.CancelRequestFlag());
  registry_.Register(SectionSlot::Options, &options_);
  registry_.Register(SectionSlot::DateTime, &dateTime_);
  registry_.Register(SectionSlot::DisplayPositions, &displaySize_);
  registry_.Register(SectionSlot::LogErrors, &log_);
  registry_.Register(SectionSlot::Internet, &internet_);
  registry_.Register(SectionSlot::Vellory2, &backup_.commands);
  registry_.Register(SectionSlot::Help, &helpHistory_);
  backup_.control.SetDateTimeText([this] {
    dateTime_.TakeTime(clock_);
    dateTime_.DateTimeText();
    return dateTime_.Text();
  });
  engine_.SetExcludeListReader(&listReader_);
}

bool Vellory2Session::Open(const Setup& setup, std::string* why) {
  const auto home = ProgramDirectory::FromProcess(setup.home.value_or(std::string()), why);
  if (!home) return false;
  homePath_ = home->HostPath();
  if (!setup.drives)
    if (std::string error = DriveTable::EnvironmentError(homePath_); !error.empty()) {
      if (why != nullptr) *why = std::move(error);
      return false;
    }
  // The drive map file lives in the program directory.
  files_ = Win32Files(setup.drives ? *setup.drives : DriveTable::FromEnvironment(homePath_));
  const char* given = std::getenv("VELLORY2_DRIVES");
  drivesGiven_ = setup.drives.has_value() || (given != nullptr && DriveTable::Parse(given).has_value());
  log_.SetDirectory(homePath_);
  runner_.SetOutputDirectory(homePath_);
  const auto slash = setup.executableName.find_last_of('/');
  internet_.SetProgram(home->WindowsPath(files_.Drives()),
                       setup.executableName.substr(slash == std::string::npos ? 0 : slash + 1));
  tracking_.SetPath(TrackingFile::PathIn(homePath_));
  settingsPath_ = homePath_ + "/" + kSettingsFileName;
  // Control files are taken from the program directory's drive.
  backup_.control.SetProgramDirectory(home->WindowsPath(files_.Drives()));
  engine_.SetProgramName(kProductName, setup.executableName);
  runEngine_.SetModulePath(setup.executableName);
  dryRun_.SetModulePath(setup.executableName);
  readOnly_ = setup.readOnly;
  if (readOnly_) backup_.commands.SetRunBuilder([this] { return dryRun_.Build(); });
  run_.guard.SetLockDirectory(homePath_);
  run_.guard.SetWait(setup.waitForBusyBackup);
  commandTextReplacesSavedChoices_ = setup.commandTextReplacesSavedChoices;
  return true;
}

void Vellory2Session::StartUp(const std::string& commandText) {
  startUpFailed_ = false;
  SettingsFile settings(registry_, settingsPath_);
  if (!readOnly_) settings.RemoveLeftovers();
  backup_.commands.SetQuietDeleteFallback(true);
  const int read = HostFileExists(settingsPath_) == 1 ? settings.ReadSettings() : 0;
  backup_.commands.SetQuietDeleteFallback(false);
  if (read < 0) {
    startUpFailed_ = true;
    Win32Error::SetContinue();
    Win32Error::Report(0, " - INI File Parameter");
  }
  const int result = processor_.ProcessCommands(commandText);
  if (result == CommandProcessor::kExit) processor_.SetExitAfterStart(true);
  if (result < 0) {
    startUpFailed_ = true;
    Win32Error::SetContinue();
    Win32Error::Report(0, " - Command Line Parameter");
  } else if (read < 0 && commandTextReplacesSavedChoices_ && settings.FailedLines() > 0 &&
             std::size_t(settings.FailedLines()) == backup_.commands.SavedChoiceFailures() &&
             backup_.commands.SavedChoicesReplaced()) {
    // The pending message is the file's alone, about choices set again since.
    startUpFailed_ = false;
    Win32Error::Discard();
  }
  if (log_.LogMode() > 0 && !readOnly_) monitor_.MonitorTick(ConnectionMonitor::kTick);
}

bool Vellory2Session::Execute(bool prepared) {
  if (!options_.SortOrder().empty()) engine_.SetSortOrder(options_.SortOrder());
  return run_.controller.Execute(prepared);
}

bool Vellory2Session::RefreshDrives() {
  if (drivesGiven_ || homePath_.empty()) return false;
  DriveTable found = DriveTable::FromEnvironment(homePath_);
  const DriveTable& now = files_.Drives();
  bool same = true;
  for (char letter = 'A'; letter <= 'Z' && same; ++letter) {
    const std::string* a = found.Root(letter);
    const std::string* b = now.Root(letter);
    same = (a == nullptr) == (b == nullptr) && (a == nullptr || *a == *b);
  }
  if (same) return false;
  files_ = Win32Files(std::move(found));
  return true;
}

Vellory2Session::StartRequest Vellory2Session::TakeStartRequest() {
  const bool asked = processor_.ExecuteAtStart();
  processor_.SetExecuteAtStart(false);
  if (!asked) return StartRequest::kNone;
  return startUpFailed_ ? StartRequest::kRefuse : StartRequest::kExecute;
}

int Vellory2Session::SaveSettings() {
  if (readOnly_) return 0;
  return SettingsFile(registry_, settingsPath_).WriteSettings();
}

void Vellory2Session::ShutDown(const std::function<void(const std::string&)>& show) {
  if (readOnly_) {
    TakePendingMessage(show);
    return;
  }
  SaveSettings();
  TakePendingMessage(show);
  monitor_.MonitorTick(ConnectionMonitor::kLogOff);
  TakePendingMessage(show);
}

void Vellory2Session::DrivesChanged() {
  backup_.drives.ListDrives();
  if (drivesChanged_) drivesChanged_();
}

void Vellory2Session::RebuildDrives() {
  if (!drivesGiven_) files_.Drives() = DriveTable::FromEnvironment(homePath_);
  DrivesChanged();
}

bool Vellory2Session::TakePendingMessage(const std::function<void(const std::string&)>& show) {
  if (!Win32Error::Pending()) return false;
  LogPendingMessage();
  show(Win32Error::Text());
  DiscardPendingMessage();
  return true;
}

void Vellory2Session::LogPendingMessage() {
  if (!Win32Error::Pending()) {
    pendingLogged_ = false;
    return;
  }
  if (pendingLogged_ || readOnly_) return;
  pendingLogged_ = true;
  monitor_.MonitorTick(ConnectionMonitor::kErrorRowIfKind);
}

void Vellory2Session::DiscardPendingMessage() {
  Win32Error::Discard();
  pendingLogged_ = false;
}

void Vellory2Session::ShowEngineMessagesAsTheyCome(std::function<void(const std::string&)> show) {
  engine_.SetMessageSink([this, show = std::move(show)](const std::string& message) {
    show(message);
    run_.controller.NoteMessage();
  });
}

int Vellory2Session::ResultExitCode() const {
  const std::uint64_t sum = run_.totals.ResultSum();
  return sum > 255 ? 255 : static_cast<int>(sum);
}

}  // namespace v2
