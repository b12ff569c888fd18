#include "backup/clean_reach.h"

#include "platform/copy_support.h"
#include "platform/name_match.h"

namespace v2 {

namespace {

// Names of every shape the wildcards tell apart: with and without a dot,
// a leading or trailing dot, one character, several dots. A pattern that
// matches all of them holds no literal letter and matches any name.
bool MatchesEveryName(std::string_view pattern) {
  if (pattern.empty()) return true;
  for (const std::string_view name : {"a", "ij", "b.c", "d.e.f", ".g", "h."})
    if (!MatchesSpec(pattern, name)) return false;
  return true;
}

// A root, or a folder that is the root of another drive.
bool IsDriveRoot(const DriveFiles& files, const std::string& folder) {
  if (folder.size() <= 3) return true;
  const auto host = files.ToHost(folder);
  if (!host) return false;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string* root = files.Drives().Root(letter);
    if (root != nullptr && SameHostDirectory(*host, *root)) return true;
  }
  return false;
}

}  // namespace

CleanReach ReachOfCleanPath(const DriveFiles& files, std::string_view path) {
  CleanReach reach;
  auto full = files.FullPath(path);
  if (!full || full->size() < 3) return reach;  // the engine reports it
  std::string target = std::move(*full);
  // "X:\Temp\" names the folder as surely as "X:\Temp" does.
  if (target.size() > 3 && target.back() == '\\') target.pop_back();
  if (IsDriveRoot(files, target)) {
    reach.refusal = CleanReach::kDriveRoot;
    return reach;
  }
  const std::size_t cut = target.rfind('\\');
  const std::string name = target.substr(cut + 1);
  if (!HasWildcards(name) && files.FileExists(target) == PathKind::kDirectory) {
    reach.refusal = CleanReach::kFolder;
    return reach;
  }
  reach.folder = target.substr(0, cut == 2 ? 3 : cut);
  reach.everyFile = MatchesEveryName(name);
  if (reach.everyFile && IsDriveRoot(files, reach.folder)) reach.refusal = CleanReach::kWholeDrive;
  return reach;
}

const char* CleanRefusalText(CleanReach::Refusal refusal) {
  switch (refusal) {
    case CleanReach::kDriveRoot: return "Names a Drive Root";
    case CleanReach::kFolder: return "Names a Folder";
    case CleanReach::kWholeDrive: return "Matches Every File on the Drive";
    default: return "";
  }
}

}  // namespace v2
