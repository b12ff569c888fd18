/*
 * Constructs the engine's collaborators in member order, which is why tagged_ and listReader_ are
 * initialised in the class body after files_ and tracking_. files_ holds a default-constructed
 * DriveFiles until Locate replaces it with the given or environment table.
 */
#include "session/engine_host.h"

#include "services/program_info.h"

namespace v2 {

EngineHost::EngineHost(Reporter& reporter, UserInterface& ui, const Clock& clock)
    : reporter_(reporter), tracking_(reporter, clock, dateTime_), engine_(reporter, files_, ui, clock) {
  engine_.SetExcludeListReader(&listReader_);
}

bool EngineHost::Locate(const Placement& where, std::string* why) {
  std::string reason;
  // With homeOptional a given home is taken as it stands, so home_ stays empty and
  // ProgramDirectoryWindowsPath returns an empty string; when no home is found and it is optional,
  // homePath_ stays empty and Locate goes on.
  if (where.homeOptional && where.home) {
    homePath_ = *where.home;
  } else if ((home_ = ProgramDirectory::FromProcess(where.home.value_or(std::string()), &reason))) {
    homePath_ = home_->HostPath();
  } else if (!where.homeOptional) {
    if (why != nullptr) *why = std::move(reason);
    return false;
  }
  // The environment is only checked when no table was given, so an explicit table never fails
  // here.
  if (!where.drives)
    if (std::string error = DriveTable::EnvironmentError(homePath_); !error.empty()) {
      if (why != nullptr) *why = std::move(error);
      return false;
    }
  // The drive map file lives in the program directory.
  files_ = DriveFiles(where.drives ? *where.drives : DriveTable::FromEnvironment(homePath_));
  drivesGiven_ = where.drives.has_value() || DriveTable::EnvironmentGivesMap();
  return true;
}

void EngineHost::SetProgramName(const std::string& executableName) {
  engine_.SetProgramName(kProductName, executableName);
}

std::string EngineHost::ProgramDirectoryWindowsPath() const {
  return home_ ? home_->WindowsPath(files_.Drives()) : std::string();
}

std::string EngineHost::SettingsPath() const {
  return homePath_.empty() ? std::string() : homePath_ + "/" + ProgramDirectory::kSettingsFile;
}

}  // namespace v2
