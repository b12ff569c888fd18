#pragma once
// Messages name drive letters and Windows paths ("Invalid Backup Drive E
// Directory: \"E:\\Data\""); when the letter or path is not there, a person
// on this system needs the folder behind it and, where there is one, the
// fix ("E is /media/me/Backup, which is not mounted"). A note is a line to
// show under the message, which itself stays as it is.

#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_settings.h"
#include "backup/control_file.h"
#include "platform/drive_files.h"

namespace v2 {

// The notes for a message: none when it names no letter or path, or only
// ones that are there. A control file FILE= cannot open gets a second note:
// the drive roots and how to write the path.
std::vector<std::string> PlaceNotes(std::string_view message, const DriveFiles& files, const ControlFile& control);

}  // namespace v2
