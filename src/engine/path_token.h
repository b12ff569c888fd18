#pragma once
// A path token turned into the directory and file spec the engine scans.

#include <string>
#include <string_view>

#include "platform/drive_files.h"

namespace v2 {

// A directory to read and the names to take from it.
struct ScanSpec {
  std::string directory;  // Windows path ending in "\": "C:\DATA\"
  std::string host;       // the same directory on the host: "/srv/c/DATA"
  std::string pattern;    // name and extension: "*.DOC", "*.*", "REPORT.TXT"

  std::string Spec() const { return directory + pattern; }
  char Drive() const { return directory.empty() ? 'C' : directory[0]; }
  bool IsDriveRoot() const { return directory.size() == 3; }
};

enum PathError {
  kPathOk = 0,
  kInvalidDrive = 1,
  kInvalidPath = 2,
  kInvalidDirectory = 3,
  kDriveNotReady = 4,
};

// The engine return code bits of a path error (64, 32, 32, 2).
int PathErrorBits(int error);
// "Invalid Path:", ... (the message's first words).
const char* PathErrorText(int error);

// Resolves a token against the drive table and the current directories. An
// empty token stands for the current directory. Returns a PathError.
int ResolvePathToken(const DriveFiles& files, std::string_view token, ScanSpec& out);

// The host path of a directory "X:\a\b\" (case-insensitive look-up), or
// nothing when its drive has no root.
std::optional<std::string> HostDirectory(const DriveFiles& files, std::string_view directory);
// Host path of a child directory.
std::string JoinHost(const std::string& hostDir, std::string_view name);

}  // namespace v2
