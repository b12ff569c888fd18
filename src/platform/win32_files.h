#pragma once
// The program's view of the file system: Windows paths on the drive table.
// Owned once by the application object and handed to whoever needs disk access.

#include <optional>
#include <string>
#include <string_view>

#include "platform/drive_table.h"

namespace v2 {

class Win32Files {
 public:
  explicit Win32Files(DriveTable drives = DriveTable::FromEnvironment()) : drives_(std::move(drives)) {}
  virtual ~Win32Files() = default;

  const DriveTable& Drives() const { return drives_; }
  DriveTable& Drives() { return drives_; }

  // The host path of a Windows path (surrounding quotes allowed).
  std::optional<std::string> ToHost(std::string_view windowsPath) const;

  // 1 for an existing file, -1 for an existing directory, 0 when nothing is
  // there or the path is empty. Surrounding double quotes are accepted (a
  // trailing quote is removed only when the text also begins with one).
  int FileExists(std::string_view windowsPath) const;

 private:
  DriveTable drives_;
};

// Removes one pair of surrounding quotes: a trailing quote only when the text
// also begins with one.
std::string_view Unquoted(std::string_view path);

}  // namespace v2
