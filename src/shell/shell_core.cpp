/*
 * Builds the program's core objects and runs the start-up and shut-down steps the window calls.
 * The constructor registers the settings sections and sets the engine's preset, exclude-list
 * reader and names. Locate must succeed before the settings file, position file or log are used,
 * as it sets the program directory and every path derived from it. Settings and command-text
 * errors set startupError_ and report with continue set, pending messages reach the monitor once
 * each, and the exit code is the run's result sum capped at 255.
 */
#include "shell/shell_core.h"

#include "engine/run_options.h"
#include "platform/drive_table.h"
#include "platform/program_directory.h"
#include "platform/text_file.h"
#include "services/program_info.h"
#include "services/win32_error.h"
#include "settings/position_preread.h"
#include "settings/settings_file.h"

namespace v2 {

ShellCore::ShellCore(UserInterface& ui, const Clock& clock)
    : clock_(clock),
      displaySize_(ui),
      engine_(files_, ui, clock),
      run_(backup_, files_, ui, runEngine_, processor_) {
  // These registrations are the sections SettingsFile reads and writes through registry_.
  registry_.Register(SectionSlot::Options, &options_);
  registry_.Register(SectionSlot::DateTime, &dateTime_);
  registry_.Register(SectionSlot::DisplayPositions, &displaySize_);
  registry_.Register(SectionSlot::LogErrors, &log_);
  registry_.Register(SectionSlot::Vellory2, &backup_.commands);
  // Each call takes the clock's current time, so the text is never stale.
  backup_.control.SetDateTimeText([this] {
    dateTime_.TakeTime(clock_);
    dateTime_.DateTimeText();
    return dateTime_.Text();
  });
  engine_.SetPreset(PresetFromEnvironment("Vellory2"));
  engine_.SetExcludeListReader(&listReader_);
  engine_.SetProgramName("Vellory2", "vellory2");
}

bool ShellCore::Locate(std::string* why) {
  const auto home = ProgramDirectory::FromProcess(why);
  if (!home) return false;
  home_ = home->HostPath();
  // The drive map file lives in the program directory.
  files_ = Win32Files(DriveTable::FromEnvironment(home_));
  log_.SetDirectory(home_);
  tracking_.SetPath(TrackingFile::PathIn(home_));
  settingsPath_ = home_ + "/" + kSettingsFileName;
  // Control files are taken from the program directory's drive.
  backup_.control.SetProgramDirectory(home->WindowsPath(files_.Drives()));
  return true;
}

std::string ShellCore::PositionFile(const std::string& executablePath) const {
  return PositionFileFor(home_, executablePath);
}

void ShellCore::ReadSettingsFile() {
  SettingsFile settings(registry_, settingsPath_);
  // The quiet delete fallback is on only while the settings file is read, and is switched off
  // again even when reading fails.
  backup_.commands.SetQuietDeleteFallback(true);
  // A missing settings file reads as 0, not as an error; only a negative result is reported.
  const int read = HostFileExists(settingsPath_) == 1 ? settings.ReadSettings() : 0;
  backup_.commands.SetQuietDeleteFallback(false);
  if (read < 0) {
    startupError_ = true;
    Win32Error::SetContinue();
    Win32Error::Report(0, " - INI File Parameter");
  }
}

void ShellCore::ApplyCommandText(const std::string& commandText) {
  const int result = processor_.ProcessCommands(commandText);
  if (result == CommandProcessor::kExit) processor_.SetExitAfterStart(true);
  if (result < 0) {
    startupError_ = true;
    Win32Error::SetContinue();
    Win32Error::Report(0, " - Command Line Parameter");
  }
}

void ShellCore::FirstMonitorTick() {
  if (log_.LogMode() > 0) monitor_.MonitorTick(ConnectionMonitor::kTick);
}

int ShellCore::WriteSettingsFile() { return SettingsFile(registry_, settingsPath_).WriteSettings(); }

void ShellCore::StopLog() { monitor_.MonitorTick(ConnectionMonitor::kLogOff); }

void ShellCore::LogPendingMessage() {
  // pendingLogged_ makes a pending message go to the monitor once however often this is called; it
  // clears when nothing is pending, so the next message is logged.
  if (!Win32Error::Pending()) {
    pendingLogged_ = false;
    return;
  }
  if (pendingLogged_) return;
  pendingLogged_ = true;
  monitor_.MonitorTick(ConnectionMonitor::kErrorRowIfKind);
}

void ShellCore::DiscardPendingMessage() {
  Win32Error::Discard();
  pendingLogged_ = false;
}

int ShellCore::ExitCode() const {
  // A sum of 300 gives 255, so the exit code always fits in one byte.
  const std::uint64_t sum = run_.totals.ResultSum();
  return sum > 255 ? 255 : static_cast<int>(sum);
}

}  // namespace v2
