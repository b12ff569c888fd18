#pragma once
// Where the settings file, tracking file, error log and drive map live:
// VELLORY2_HOME when set; else the executable's directory when it already
// holds Vellory2.ini (a portable install); else $XDG_CONFIG_HOME/vellory2
// (default ~/.config/vellory2). The directory is created when missing.
// Owned by the application object.

#include <optional>
#include <string>

#include "platform/drive_table.h"

namespace v2 {

struct ProgramDirectoryInputs {
  std::string vellory2Home;         // $VELLORY2_HOME
  std::string executableDirectory;  // host directory of the running program
  std::string xdgConfigHome;        // $XDG_CONFIG_HOME
  std::string userHome;             // $HOME
};

class ProgramDirectory {
 public:
  static constexpr const char* kSettingsFile = "Vellory2.ini";

  // Nothing when no rule gives a directory or it cannot be created; error
  // then says why.
  static std::optional<ProgramDirectory> Locate(const ProgramDirectoryInputs& inputs, std::string* error = nullptr);
  // The same from the environment and /proc/self/exe; a non-empty `home`
  // takes the place of VELLORY2_HOME.
  static std::optional<ProgramDirectory> FromProcess(const std::string& home = {}, std::string* error = nullptr);

  // Host path, no trailing slash.
  const std::string& HostPath() const { return hostPath_; }
  // "X:\dir\" on the drive whose root is its longest prefix (with its
  // backslash); empty when no letter covers it.
  std::string WindowsPath(const DriveTable& drives) const;
  // That drive's letter, or 0.
  char DriveLetter(const DriveTable& drives) const { return drives.LetterOf(hostPath_); }

 private:
  explicit ProgramDirectory(std::string hostPath) : hostPath_(std::move(hostPath)) {}
  std::string hostPath_;
};

// Full host path of the running executable (empty when unknown).
std::string ExecutablePath();

// The name the program goes by: the executable's file name, without a
// ".exe" (any case) a copy from Windows may carry. Another extension stays,
// so a renamed copy ("Vellory2.old") is a program of its own: its own title,
// instance slot and window positions file.
std::string ExecutableBaseName(const std::string& executablePath);

}  // namespace v2
