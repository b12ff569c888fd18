/*
 * Keeps older versions of backup files that a run deletes or replaces, under a versions folder on
 * each backup drive. Begin starts a run with its start time, SetBackupDrive chooses the drive that
 * later calls apply to, and KeepDeleted, KeepReplaced, ReplaceFailed and NoteAdded map a host path
 * to a path relative to that drive's root. Each drive holds numbered stamp folders for this run,
 * made when first needed, and events records for each relative path the next stamp index it may
 * use, so one path kept twice goes to two folders. End writes the lists of added files and, after
 * a successful run, removes other runs' folders older than the set number of days.
 */
#include "backup/run_versions.h"

#include <algorithm>
#include <cerrno>

#include "platform/directory_enumerator.h"
#include "platform/text.h"
#include "services/failure_box.h"

namespace v2 {

namespace {

// A record named after a stamp folder plus this suffix lists the files the run added in that
// folder's slot.
constexpr std::string_view kRecordSuffix = ".added";
// Folders a path may take in one run before the keeping gives up.
constexpr std::size_t kMaxFoldersPerRun = 1000;

// Errors that mean the file system would not make a hard link, so the old copy is moved instead.
bool LinkNotHeld(int err) { return err == EPERM || err == ENOTSUP || err == EMLINK; }

std::string ParentOf(const std::string& relative) {
  const std::size_t slash = relative.rfind('/');
  // "Data/Mail/inbox.mbox" gives "Data/Mail"; a name at the top level gives an empty string.
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// "Data/Mail/inbox.mbox" -> "Data\Mail\inbox.mbox"
std::string RecordLine(std::string relative) {
  std::replace(relative.begin(), relative.end(), '/', '\\');
  // Each added path becomes one CRLF-ended line of the record.
  return relative + "\r\n";
}

}  // namespace

void RunVersions::Begin(int days) {
  days_ = days;
  // Read once, so every stamp folder of the run carries the same start time.
  startUtc_ = now_();
  drives_.clear();
  current_ = nullptr;
}

RunVersions::Drive& RunVersions::DriveFor(char letter) {
  letter = ToUpperAscii(letter);
  for (Drive& drive : drives_)
    if (drive.letter == letter) return drive;
  Drive& drive = drives_.emplace_back();
  drive.letter = letter;
  if (const std::string* root = files_.Drives().Root(letter)) drive.root = *root;
  while (drive.root.size() > 1 && drive.root.back() == '/') drive.root.pop_back();
  return drive;
}

void RunVersions::SetBackupDrive(char letter) { current_ = Active() ? &DriveFor(letter) : nullptr; }

RunVersions::Drive* RunVersions::DriveOf(const std::string& host, std::string& relative) {
  if (current_ == nullptr || current_->root.empty()) return nullptr;
  const std::string& root = current_->root;
  // For root "/mnt/b" and host "/mnt/b/Data/x", cut is 7: the first 6 characters must match,
  // host[6] must be '/', and the relative path is "Data/x". "/mnt/bx/y" fails the slash test, and
  // the root itself with a slash fails the size test.
  const std::size_t cut = root == "/" ? 1 : root.size() + 1;
  if (host.size() <= cut || host.compare(0, cut - 1, root, 0, cut - 1) != 0 || host[cut - 1] != '/') return nullptr;
  relative = host.substr(cut);
  // The versions themselves are never kept again.
  if (InVersionsFolder(relative)) return nullptr;
  return current_;
}

int RunVersions::OpenFolder(Drive& drive, bool create) {
  if (drive.folder.valid()) return 0;
  // A refusal sticks for the rest of the run, so it is reported once and every later keep on the
  // drive fails the same way.
  if (drive.refused != 0) return drive.refused;
  UniqueFd root;
  int err = files_.Disk().OpenDirectory(drive.root, root);
  if (err == 0) err = OpenVersionsFolder(root.get(), create, drive.folder);
  // A missing folder when only looking is not remembered, since a later keep may still create it.
  if (err == ENOENT && !create) return err;
  if (err != 0) {
    drive.refused = err;
    if (err == kVersionsFolderRefused)
      reporter_.Message(
          "Versions Refused: \"%s/%s\" is not a folder of the running user: nothing is deleted or "
          "replaced on Drive %c",
          drive.root == "/" ? "" : drive.root.c_str(), std::string(kVersionsFolderName).c_str(), drive.letter);
  }
  return err;
}

int RunVersions::StampFolder(Drive& drive, std::size_t index) {
  // Stamp folders exist up to stamps.size(); one call makes at most one new folder, which becomes
  // the next index.
  if (index < drive.stamps.size()) return 0;
  if (const int err = OpenFolder(drive, true); err != 0) return err;
  for (int tries = 0; tries < 10000; ++tries) {
    Stamp stamp;
    // The sequence moves on even after a clash, so each try uses a new name, giving up after 10000
    // tries.
    stamp.name = VersionStampName(startUtc_, drive.nextSequence++);
    const int err = MakeFreshFolder(drive.folder.get(), stamp.name, stamp.fd);
    if (err == EEXIST) continue;  // another run's, in the same second
    if (err != 0) return err;
    drive.stamps.push_back(std::move(stamp));
    return 0;
  }
  return EEXIST;
}

int RunVersions::FolderIn(Drive& drive, std::size_t index, const std::string& relativeDirectory, int& fd) {
  if (const int err = StampFolder(drive, index); err != 0) return err;
  if (drive.cachedStamp != index || drive.cachedPath != relativeDirectory || !drive.cachedFd.valid()) {
    drive.cachedFd.reset();
    // The cache is marked empty before opening, so a failed open cannot be mistaken for a match
    // later.
    drive.cachedStamp = SIZE_MAX;
    if (const int err = OpenFolderPath(drive.stamps[index].fd.get(), relativeDirectory, drive.cachedFd); err != 0)
      return err;
    drive.cachedStamp = index;
    drive.cachedPath = relativeDirectory;
  }
  fd = drive.cachedFd.get();
  return 0;
}

int RunVersions::Keep(Drive& drive, const std::string& host, const std::string& relative, KeepBy how,
                      std::size_t& index) {
  UniqueFd from;
  if (const int err = files_.Disk().OpenDirectory(host.substr(0, host.rfind('/')), from); err != 0) return err;
  const std::string name = NameOf(relative);
  const auto known = drive.events.find(relative);
  // The search starts at the index stored for this path, so a path first kept in stamp 0 goes to
  // stamp 1 next time. An existing entry moves it to the next stamp, up to kMaxFoldersPerRun;
  // index reports where it went.
  for (index = known == drive.events.end() ? 0 : known->second; index < kMaxFoldersPerRun; ++index) {
    int to = -1;
    if (const int err = FolderIn(drive, index, ParentOf(relative), to); err != 0) return err;
    const int err = KeepEntryAt(from.get(), name, to, name, how);
    if (err == EEXIST) continue;
    if (err != 0) return err;
    // Stores the index after the one used, so the next event on this path lands in a later folder.
    drive.events[relative] = index + 1;
    return 0;
  }
  return EEXIST;
}

int RunVersions::KeepDeleted(const std::string& host) {
  std::string relative;
  Drive* drive = DriveOf(host, relative);
  if (drive == nullptr) return kNotKept;
  std::size_t index = 0;
  return Keep(*drive, host, relative, KeepBy::kMove, index);
}

int RunVersions::KeepReplaced(const std::string& host) {
  std::string relative;
  Drive* drive = DriveOf(host, relative);
  if (drive == nullptr) return kNotKept;
  UniqueFd from;
  if (const int err = files_.Disk().OpenDirectory(host.substr(0, host.rfind('/')), from); err != 0) return err;
  // A backup file that isn't there yet is being added rather than replaced: nothing is kept, only
  // recorded.
  if (!EntryExistsAt(from.get(), NameOf(relative))) {
    Added(*drive, relative);
    return 0;
  }
  // A second name keeps the mirror whole until the new copy replaces it;
  // where the file system holds no links the old copy moves away.
  std::size_t index = 0;
  const int err = Keep(*drive, host, relative, KeepBy::kLink, index);
  // Success, or any error other than a refused link, is returned as it is.
  if (!LinkNotHeld(err)) return err;
  if (const int moved = Keep(*drive, host, relative, KeepBy::kMove, index); moved != 0) return moved;
  // Only a moved copy is remembered, because a linked copy still leaves the original in place if
  // the new copy fails.
  drive->movedAway[relative] = index;
  return 0;
}

void RunVersions::ReplaceFailed(const std::string& host) {
  std::string relative;
  Drive* drive = DriveOf(host, relative);
  if (drive == nullptr) return;
  const auto moved = drive->movedAway.find(relative);
  if (moved == drive->movedAway.end()) return;
  const std::size_t index = moved->second;
  // The entry is dropped first, so it is tried at most once.
  drive->movedAway.erase(moved);
  UniqueFd back;
  int kept = -1;
  if (files_.Disk().OpenDirectory(host.substr(0, host.rfind('/')), back) != 0 ||
      FolderIn(*drive, index, ParentOf(relative), kept) != 0)
    return;
  // Put back unless the failed copy left something there after all.
  const std::string name = NameOf(relative);
  // The stamp slot is handed back by storing index itself rather than index + 1.
  if (ReturnEntryAt(kept, name, back.get(), name) == 0) drive->events[relative] = index;
}

void RunVersions::NoteAdded(const std::string& host) {
  std::string relative;
  if (Drive* drive = DriveOf(host, relative)) Added(*drive, relative);
}

void RunVersions::Added(Drive& drive, const std::string& relative) {
  const auto known = drive.events.find(relative);
  const std::size_t index = known == drive.events.end() ? 0 : known->second;
  // The addition goes in the stamp at the path's current index, and the index moves on, so a later
  // replacement of the same path keeps its old copy in the next folder.
  if (StampFolder(drive, index) != 0) return;  // the copy itself will show what is wrong
  drive.stamps[index].added += RecordLine(relative);
  drive.events[relative] = index + 1;
}

void RunVersions::WriteRecords() {
  for (Drive& drive : drives_) {
    for (Stamp& stamp : drive.stamps) {
      if (stamp.added.empty()) continue;
      const std::string record = stamp.name + std::string(kRecordSuffix);
      // A failed record only warns; the run goes on.
      if (const int err = AppendToFileAt(drive.folder.get(), record, stamp.added); err != 0)
        reporter_.Warn(Format("Warning: the additions of the run could not be recorded in %s/%s/%s: %s",
                              drive.root.c_str(), std::string(kVersionsFolderName).c_str(), record.c_str(),
                              FailureReasonText(err).c_str()));
      // Cleared so a second call does not append the same lines again.
      stamp.added.clear();
    }
  }
}

bool RunVersions::OwnStamp(const Drive& drive, const std::string& name) const {
  for (const Stamp& stamp : drive.stamps)
    if (stamp.name == name) return true;
  return false;
}

std::vector<std::string> RunVersions::OthersOldestFirst(Drive& drive) {
  std::vector<std::pair<VersionStamp, std::string>> found;
  // A missing or refused versions folder gives no list, so there is nothing to prune or remove.
  if (OpenFolder(drive, false) != 0) return {};
  for (const std::string& name : DirectoryNames(drive.folder.get())) {
    const auto stamp = ParseVersionStamp(name);
    // Names that are no stamp, stamps of this run and entries that aren't folders, such as the
    // .added records, are skipped.
    if (!stamp || OwnStamp(drive, name) || !IsDirectoryAt(drive.folder.get(), name)) continue;
    found.emplace_back(*stamp, name);
  }
  // Oldest by start second, then by sequence within the same second.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first.utcSeconds != b.first.utcSeconds ? a.first.utcSeconds < b.first.utcSeconds
                                                    : a.first.sequence < b.first.sequence;
  });
  std::vector<std::string> names;
  for (auto& [stamp, name] : found) names.push_back(std::move(name));
  return names;
}

int RunVersions::PruneOlderThan(char letter, std::int64_t before) {
  Drive& drive = DriveFor(letter);
  int removed = 0;
  for (const std::string& name : OthersOldestFirst(drive)) {
    // The list is sorted, so the first folder that isn't old enough ends the loop.
    if (ParseVersionStamp(name)->utcSeconds >= before) break;
    if (RemoveTreeAt(drive.folder.get(), name) == 0) ++removed;
    // The record goes together with its folder, whether or not the folder was fully removed.
    RemoveTreeAt(drive.folder.get(), name + std::string(kRecordSuffix));
  }
  return removed;
}

bool RunVersions::MakeRoom(const std::string& host) {
  std::string relative;
  Drive* drive = DriveOf(host, relative);
  if (drive == nullptr) return false;
  const std::vector<std::string> others = OthersOldestFirst(*drive);
  if (others.empty()) return false;
  // The oldest run's versions, all of its folders.
  const std::string oldest = others.front().substr(0, VersionStampName(0).size());
  for (const std::string& name : others) {
    if (name.compare(0, oldest.size(), oldest) != 0) break;
    RemoveTreeAt(drive->folder.get(), name);
    RemoveTreeAt(drive->folder.get(), name + std::string(kRecordSuffix));
  }
  // Returns true after any removal attempt, without checking errors; false only when the path is
  // not on the current drive or no other run's folders exist.
  reporter_.Warn(Format("Versions of %s UTC removed for space on Drive %c", oldest.c_str(), drive->letter));
  return true;
}

void RunVersions::End(bool success) {
  if (!Active()) return;
  // Records are written even after a failed run; only pruning waits for success.
  WriteRecords();
  if (success)
    for (Drive& drive : drives_) PruneOlderThan(drive.letter, startUtc_ - std::int64_t{days_} * 86400);
  current_ = nullptr;
}

}  // namespace v2
