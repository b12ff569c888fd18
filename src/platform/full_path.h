#pragma once
// Full Windows paths, as the program keeps them, from what a user types.

#include <optional>
#include <string>
#include <string_view>

#include "platform/drive_table.h"

namespace v2 {

// The process's current directory as a Windows path, or nothing when no
// drive covers it.
std::optional<std::string> CurrentDirectory(const DriveTable& drives);

// The full path of a path: "X:\a\.\b\..\c" is normalised to "X:\a\c";
// "\a" lies on the current directory's drive; "X:a" is relative to the
// current directory when X is its drive, else to the root of X; a relative
// path to the current directory. "/" is taken as "\". A path that begins
// with "/" is a host path and is given its drive letter by the drive table.
// Nothing when the path is empty, a network path, or not on any drive.
std::optional<std::string> FullPath(const DriveTable& drives, std::string_view path);

}  // namespace v2
