#pragma once
// What a Clean line reaches, taken as the engine takes its path. Clean
// lines name files to delete: a line that names a folder or a drive root,
// or whose pattern matches every name at a drive root, would empty it, so
// the run refuses it before anything is done.

#include <string>
#include <string_view>

#include "platform/drive_files.h"

namespace v2 {

struct CleanReach {
  enum Refusal { kNone, kDriveRoot, kFolder, kWholeDrive };
  Refusal refusal = kNone;
  bool everyFile = false;  // the pattern matches every name
  std::string folder;      // where the pattern applies, "C:\Temp"
};

// `path`: the line's path on the source drive, "C:\Temp\*.*".
CleanReach ReachOfCleanPath(const DriveFiles& files, std::string_view path);

// "Names a Folder", "Names a Drive Root", "Matches Every File on the Drive";
// empty for kNone.
const char* CleanRefusalText(CleanReach::Refusal refusal);

}  // namespace v2
