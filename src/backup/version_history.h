#pragma once
// Reads what runs kept in a drive's versions folder (see RunVersions): the
// stamp folders oldest first, the versions of a path, the additions each
// run recorded, and so what a backup copy held at any time. Paths are given
// below the drive root in the backup's form, "Data\Mail\inbox.mbox".

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/file_system.h"
#include "platform/unique_fd.h"

namespace v2 {

class VersionHistory {
 public:
  struct Stamp {
    std::string name;  // the folder's name, "2026-12-13 023000" or "2026-12-13 023000.1"
    std::int64_t utcSeconds = 0;
    int sequence = 0;
    std::unordered_set<std::string> added;  // from "<name>.added"
  };
  // What a path held at a time.
  struct AtTime {
    enum Kind { kCurrent, kVersion, kAbsent };
    Kind kind = kCurrent;
    std::size_t stamp = 0;  // for kVersion: the stamp folder holding it
  };

  // `root`: the drive root's host path.
  VersionHistory(const FileSystem& disk, std::string root) : disk_(disk), root_(std::move(root)) {}

  // Reads the folder: 0, ENOENT when there are no versions, or the error.
  int Read();
  const std::vector<Stamp>& Stamps() const { return stamps_; }
  // Whether the stamp folder holds a version of the path.
  bool HasVersion(std::size_t stamp, const std::string& path) const;
  // The host path of that version.
  std::string VersionHost(std::size_t stamp, const std::string& path) const;
  // At `utcSeconds` the path's content was its first version stamped
  // later; a later addition first says it did not exist; with no event
  // later the current backup copy is what it was.
  AtTime At(const std::string& path, std::int64_t utcSeconds) const;

 private:
  const FileSystem& disk_;
  std::string root_;
  UniqueFd folder_;
  std::vector<Stamp> stamps_;
};

}  // namespace v2
