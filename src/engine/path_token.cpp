/*
 * Turns a command-line path token into a ScanSpec: the Windows directory, the same directory on
 * the host, and a name pattern. ResolvePathToken checks the drive letter and drive state, takes
 * the full path, splits it at the last backslash, then checks the directory. PathErrorBits and
 * PathErrorText turn its PathError into return bits and message words.
 */
#include "engine/path_token.h"

#include "engine/engine_return_code.h"
#include "platform/name_match.h"
#include "platform/text.h"

namespace v2 {

// kPathOk and any unknown value map to 0, so no return bit is set.
int PathErrorBits(int error) {
  switch (error) {
    case kInvalidDrive: return kEngineInvalidDrive;
    case kInvalidPath:
    case kInvalidDirectory: return kEngineInvalidPath;
    case kDriveNotReady: return kEngineDriveNotReady;
    default: return 0;
  }
}

const char* PathErrorText(int error) {
  switch (error) {
    case kInvalidDrive: return "Invalid Drive:";
    case kInvalidPath: return "Invalid Path:";
    case kInvalidDirectory: return "Invalid Directory:";
    case kDriveNotReady: return "Drive Not Ready:";
    default: return "";
  }
}

std::string JoinHost(const std::string& hostDir, std::string_view name) {
  std::string path = hostDir;
  // The separator is added only when missing, so "/srv/c" and "/srv/c/" both give "/srv/c/NAME".
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}

std::optional<std::string> HostDirectory(const DriveFiles& files, std::string_view directory) {
  std::string_view dir = directory;
  // Strips the trailing backslash of "C:\DATA\" but not of a drive root "C:\", which is exactly
  // three characters.
  if (dir.size() > 3 && dir.back() == '\\') dir.remove_suffix(1);
  return files.ToHost(dir);
}

int ResolvePathToken(const DriveFiles& files, std::string_view token, ScanSpec& out) {
  std::string path(Unquoted(token));
  if (path.empty()) path = files.CurrentDirectory() + "\\";

  char letter = files.CurrentDrive();
  if (path.size() >= 2 && path[1] == ':') {
    letter = ToUpperAscii(path[0]);
    if (letter < 'A' || letter > 'Z') return kInvalidDrive;
  }
  const DriveTable& drives = files.Drives();
  if (drives.Root(letter) == nullptr) return kInvalidDrive;
  // A letter with a root that is not there is a disk not plugged in.
  if (!drives.Present(letter) || !drives.Space(letter)) return kDriveNotReady;

  auto full = files.FullPath(path);
  if (!full || full->size() < 3) return kInvalidDrive;
  std::string absolute = std::move(*full);
  // A path ending in a backslash names a directory, so all its names are taken: "C:\DATA\" becomes
  // "C:\DATA\*.*".
  if (absolute.back() == '\\') absolute += "*.*";

  const std::size_t cut = absolute.rfind('\\');
  std::string directory = absolute.substr(0, cut + 1);
  std::string name = absolute.substr(cut + 1);
  if (HasWildcards(directory)) return kInvalidPath;

  // A name without wildcards that is a directory is scanned itself: "C:\DATA" splits into "C:\"
  // and "DATA", then becomes directory "C:\DATA\" with pattern "*.*".
  if (!HasWildcards(name) && files.FileExists(absolute) == PathKind::kDirectory) {
    directory = absolute + "\\";
    name = "*.*";
  } else {
    const bool root = directory.size() == 3;
    // Otherwise the directory part, without its last backslash, must exist as a directory; a drive
    // root is not checked.
    if (!root && files.FileExists(directory.substr(0, directory.size() - 1)) != PathKind::kDirectory)
      return kInvalidPath;
  }
  auto host = HostDirectory(files, directory);
  if (!host) return kInvalidPath;
  // The ScanSpec is written only here, so on any error it keeps its earlier contents.
  out.directory = std::move(directory);
  out.host = std::move(*host);
  out.pattern = std::move(name);
  return kPathOk;
}

}  // namespace v2
