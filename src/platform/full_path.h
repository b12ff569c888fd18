#pragma once
// Full Windows paths, as the program keeps them, from what a user types.

#include <optional>
#include <string>
#include <string_view>

#include "platform/drive_files.h"

namespace v2 {

// The full path of a path: a Windows path ("X:\a\.\b\..\c" becomes "X:\a\c";
// relative forms go against the current directory of their drive, "/"
// counting as "\"), or a host path beginning with "/", which is given the
// letter of the drive it lies on. No trailing backslash but a root's.
// Nothing when the path is empty, a network path, or not on any drive.
std::optional<std::string> FullPath(const DriveFiles& files, std::string_view path);

}  // namespace v2
