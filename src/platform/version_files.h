#pragma once
// The file work of keeping versions of backup copies: the versions folder at
// a drive root, the stamp folders in it, the record files beside them, and
// the moves of backup copies into them. Descriptor-relative throughout; no
// symbolic link is followed, and nothing that exists is ever replaced.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace v2 {

// The folder at a drive root that holds the versions; never a backup's data.
inline constexpr std::string_view kVersionsFolderName = ".Vellory2Versions";
// Whether a path below a drive root ('/' between names) is the versions folder or lies in it.
inline bool InVersionsFolder(std::string_view relative) {
  return relative.substr(0, kVersionsFolderName.size()) == kVersionsFolderName &&
         (relative.size() == kVersionsFolderName.size() || relative[kVersionsFolderName.size()] == '/');
}
// The versions folder is a symlink, not a directory, or another user's.
inline constexpr int kVersionsFolderRefused = -10;

// "YYYY-MM-DD HHMMSS" in UTC; a folder name taken by another run in the
// same second gets ".1", ".2", ... after it. The source files a restore
// overwrote are kept in folders named so with " restored-over" after it:
// they are no part of the backup's history, only pruned like it.
std::string VersionStampName(std::int64_t utcSeconds, int sequence = 0, bool restoredOver = false);
inline constexpr std::string_view kRestoredOverSuffix = " restored-over";
struct VersionStamp {
  std::int64_t utcSeconds = 0;
  int sequence = 0;
  bool restoredOver = false;
};
std::optional<VersionStamp> ParseVersionStamp(std::string_view name);
std::int64_t UtcNowSeconds();

// Opens the versions folder in the open drive root `root`, making it when
// `create` (ENOENT when missing otherwise). Refused (kVersionsFolderRefused)
// when it is anything but a directory owned by the running user.
int OpenVersionsFolder(int root, bool create, UniqueFd& folder);
// Makes the folder `name` in `parent`, a fresh one (EEXIST when taken), and opens it.
int MakeFreshFolder(int parent, const std::string& name, UniqueFd& folder);
// Opens the folders of `relative` ("Data/Mail", "" for base itself) below
// `base`, making the missing ones.
int OpenFolderPath(int base, const std::string& relative, UniqueFd& folder);
// Whether `name` in `dir` exists (a symlink counts, not followed).
bool EntryExistsAt(int dir, const std::string& name);
bool IsDirectoryAt(int dir, const std::string& name);

enum class KeepBy {
  kLink,  // a second name: the entry stays where it is (EPERM/ENOTSUP where links are not held)
  kMove,  // renamed away; across file systems copied, then removed
};
// Keeps the entry `name` of `fromDir` as `toName` in `toDir`; EEXIST when
// that name is taken. A link across file systems is a copy.
int KeepEntryAt(int fromDir, const std::string& name, int toDir, const std::string& toName, KeepBy how);
// Puts a kept entry back where it was, replacing nothing.
int ReturnEntryAt(int keptDir, const std::string& keptName, int toDir, const std::string& toName);

// Removes the entry `name` of `dir` with all below it, never through a link.
int RemoveTreeAt(int dir, const std::string& name);
// Appends text to the file `name` in `dir` (made when missing, never a link).
int AppendToFileAt(int dir, const std::string& name, std::string_view text);
// The whole of the file `name` in `dir` (not through a link).
int ReadFileAt(int dir, const std::string& name, std::string& text);

}  // namespace v2
