#pragma once
// Enumeration of a file spec ("C:\Data\*.DOC"): what Windows' find-first /
// find-next give, read with one open directory and statx relative to it.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_files.h"
#include "platform/file_system.h"

namespace v2 {

// Which file a path leads to: the same device and inode are the same file,
// whatever the path (another drive letter, a bind mount).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of a host path, links followed; nothing when it cannot be read.
std::optional<FileIdentity> HostFileIdentity(const std::string& hostPath);

struct FindEntry {
  std::string name;       // the long name
  std::string shortName;  // generated 8.3 name; empty when the name is 8.3 or none was asked for
  std::uint32_t attributes = 0;
  // Times to the nanosecond, as the file system keeps them; all zero when
  // unknown (a file system without birth times, an entry that cannot be read).
  struct timespec creationTime {};
  struct timespec accessTime {};
  struct timespec writeTime {};
  std::uint64_t size = 0;  // 0 for directories, symlinks and special files
  FileIdentity identity;   // zero when the entry cannot be read
  std::uint32_t mode = 0;  // the host's file type and permissions
  // Read without its stored bits (FindOptions::storedAttributes off), which
  // it may have: CompleteStoredAttributes adds them.
  bool storedPending = false;
};

enum class FindStatus {
  kOk,
  kFileNotFound,  // the directory exists; nothing matched
  kPathNotFound,  // the directory does not exist (or is no directory)
  kAccessDenied,
  kOther,  // see error (errno); entries read before it are kept
};

struct FindOptions {
  bool shortNames = false;  // generate 8.3 names (costs a pass over all names)
  // Read the stored bits (user.DOSATTRIB, one call per file). Without them
  // attributes are the derived ones, a regular file counting as archive:
  // enough where only names, types, dates and sizes matter (a reference
  // list), or where few entries will need them (CompleteStoredAttributes).
  bool storedAttributes = true;
  bool dotEntries = true;  // "." and ".." first, outside a drive root, as Windows lists them
  // Whether the directory itself may be reached through a symbolic link as
  // its last component; if not, a link there is no directory (path not found).
  bool followLink = true;
  // When set, the directory is opened through it (no link followed below
  // its root, whatever followLink says) rather than by its path.
  const FileSystem* disk = nullptr;
};

struct FindResult {
  FindStatus status = FindStatus::kOk;
  int error = 0;  // errno behind any status other than kOk and kFileNotFound
  std::vector<FindEntry> entries;
  // Matching host names that cannot be Windows names (they hold "\"); never
  // in entries, so the caller must report them rather than lose them.
  std::vector<std::string> unrepresentable;
};

// Called per entry; the entry may be moved from. Returning false stops.
using FindVisitor = std::function<bool(FindEntry& entry)>;

class DirectoryEnumerator {
 public:
  explicit DirectoryEnumerator(const DriveFiles& files) : files_(files) {}

  // The directory part is looked up as DriveFiles does; the name part is
  // matched with Windows wildcard rules (MatchesSpec). A name part without
  // wildcards finds that one name (exact, else without regard to case).
  FindResult Find(std::string_view spec, const FindOptions& options = {}) const;
  // The same, handing entries to a visitor instead of collecting them;
  // result.entries stays empty.
  FindResult Find(std::string_view spec, const FindOptions& options, const FindVisitor& visit) const;

 private:
  const DriveFiles& files_;
};

// The host-level enumeration behind Find: a host directory, a name pattern
// and whether the directory is a drive root (no "." and ".."). Keeps no
// state: any thread may call it.
FindResult FindInHostDirectory(const std::string& hostDir, std::string_view pattern, bool isDriveRoot,
                               const FindOptions& options, const FindVisitor& visit);

// Adds the stored bits to an entry of the host directory read without them;
// nothing for any other entry.
void CompleteStoredAttributes(const std::string& hostDir, FindEntry& entry);

// Every name of an open directory but "." and "..", in listing order.
std::vector<std::string> DirectoryNames(int dirFd);

}  // namespace v2
