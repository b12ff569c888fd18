/*
 * Rebuilds a drive's history of kept versions from its versions folder. Read lists the stamp
 * folders, loads each one's .added record and sorts them by time, then by sequence. HasVersion and
 * VersionHost find a path inside one stamp folder, and At walks the stamps later than a time to
 * tell what the path held then. The other calls rely on the folder and list that Read leaves, so
 * Read comes first.
 */
#include "backup/version_history.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/directory_enumerator.h"
#include "platform/disk_file_system.h"
#include "platform/version_files.h"

namespace v2 {

namespace {

std::string HostForm(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

int VersionHistory::Read() {
  stamps_.clear();
  folder_.reset();
  UniqueFd root;
  if (const int err = disk_.OpenDirectory(root_, root); err != 0) return err;
  if (const int err = OpenVersionsFolder(root.get(), false, folder_); err != 0) return err;
  for (const std::string& name : DirectoryNames(folder_.get())) {
    const auto parsed = ParseVersionStamp(name);
    // Names that do not parse as stamps are left out, and so are restored-over stamps and entries
    // that are not folders, such as the .added files themselves.
    if (!parsed || parsed->restoredOver || !IsDirectoryAt(folder_.get(), name)) continue;
    Stamp stamp;
    stamp.name = name;
    stamp.utcSeconds = parsed->utcSeconds;
    stamp.sequence = parsed->sequence;
    std::string record;
    // A missing record leaves the stamp's additions empty. Lines are split on LF, a trailing CR is
    // stripped and blank lines are dropped.
    if (ReadFileAt(folder_.get(), name + ".added", record) == 0) {
      std::size_t start = 0;
      while (start < record.size()) {
        std::size_t end = record.find('\n', start);
        if (end == std::string::npos) end = record.size();
        std::string line = record.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) stamp.added.insert(std::move(line));
        start = end + 1;
      }
    }
    stamps_.push_back(std::move(stamp));
  }
  std::sort(stamps_.begin(), stamps_.end(), [](const Stamp& a, const Stamp& b) {
    // Equal seconds are ordered by sequence, so "<stamp>.1" follows "<stamp>".
    return a.utcSeconds != b.utcSeconds ? a.utcSeconds < b.utcSeconds : a.sequence < b.sequence;
  });
  return 0;
}

bool VersionHistory::HasVersion(std::size_t stamp, const std::string& path) const {
  if (stamp >= stamps_.size() || !folder_.valid()) return false;
  const std::string host = HostForm(path);
  const std::size_t slash = host.rfind('/');
  // For "Data\Mail\inbox.mbox" in stamp S, this opens "S/Data/Mail" and then looks for
  // "inbox.mbox". A path with no folder part is looked for in S itself.
  const std::string directory = stamps_[stamp].name + (slash == std::string::npos ? "" : "/" + host.substr(0, slash));
  UniqueFd dir;
  if (OpenBeneath(folder_.get(), directory, O_PATH | O_DIRECTORY, dir) != 0) return false;
  return EntryExistsAt(dir.get(), slash == std::string::npos ? host : host.substr(slash + 1));
}

std::string VersionHistory::VersionHost(std::size_t stamp, const std::string& path) const {
  // A root of "/" adds no prefix, so the result does not start with "//". at() throws
  // std::out_of_range for a bad stamp index.
  return (root_ == "/" ? std::string() : root_) + "/" + std::string(kVersionsFolderName) + "/" +
         stamps_.at(stamp).name + "/" + HostForm(path);
}

VersionHistory::AtTime VersionHistory::At(const std::string& path, std::int64_t utcSeconds) const {
  for (std::size_t i = 0; i < stamps_.size(); ++i) {
    // Stamps at or before the time hold events that had already happened by then, so only later
    // ones tell what the path held.
    if (stamps_[i].utcSeconds <= utcSeconds) continue;
    // One folder holds at most one event of a path.
    if (HasVersion(i, path)) return {AtTime::kVersion, i};
    if (stamps_[i].added.count(path) != 0) return {AtTime::kAbsent, 0};
  }
  return {AtTime::kCurrent, 0};
}

}  // namespace v2
