/*
 * Carries out a RestorePlan item by item. For each item that restores a file or makes a folder,
 * MakeParents creates the missing folders below the target root. KeepOverwritten saves whatever
 * lies at the destination into one stamp folder in the backup's versions folder, made on first
 * need and held in keptFolder_. Then the file is copied from item.from. Each folder made is
 * recorded in madeFolders_ and, after the loop, gets the backup's mode and time. Both members are
 * reset at the start of each Run.
 */
#include "backup/restore_run.h"

#include <algorithm>
#include <cerrno>

#include "platform/text.h"
#include "platform/version_files.h"
#include "services/failure_box.h"

namespace v2 {

namespace {

std::string Join(const std::string& root, const std::string& below) {
  return below.empty() ? root : (root == "/" ? std::string() : root) + "/" + below;
}

// Below-root paths: "Data/Mail" gives "Data", and "Data" gives "", the target root itself, which
// ends MakeParents' walk.
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// Walks up until an existing folder is met, then creates the missing ones top-down. For "A/B/C"
// with only "A" there, missing holds A/B/C and A/B, which are made as A/B and then A/B/C, so
// folders grows by 2. A file on the way gives ENOTDIR, and an empty path makes nothing.
int RestoreRun::MakeParents(const RestorePlan& plan, const std::string& path, RestoreResult& result) {
  const FileSystem& disk = files_.Disk();
  std::vector<std::string> missing;
  for (std::string folder = path; !folder.empty(); folder = ParentOf(folder)) {
    const PathKind kind = disk.KindOf(Join(plan.TargetRoot(), folder));
    if (kind == PathKind::kDirectory) break;
    if (kind == PathKind::kFile) return ENOTDIR;
    missing.push_back(folder);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (const int err = disk.CreateDirectory(Join(plan.TargetRoot(), *it)); err != 0 && err != EEXIST) return err;
    madeFolders_.push_back(*it);
    ++result.folders;
  }
  return 0;
}

int RestoreRun::KeepOverwritten(const RestorePlan& plan, const RestoreItem& item, RestoreResult& result) {
  const FileSystem& disk = files_.Disk();
  // The restored-over folder is made once per Run and reused for every later item.
  if (!keptFolder_.valid()) {
    UniqueFd root, versions;
    int err = disk.OpenDirectory(plan.BackupRoot(), root);
    if (err == 0) err = OpenVersionsFolder(root.get(), true, versions);
    if (err != 0) return err;
    // The injected clock, when set, replaces the system clock.
    const std::int64_t now = now_ ? now_() : UtcNowSeconds();
    // Sequence numbers are tried from 0 while the name is taken; past 10000, EEXIST is returned.
    for (int sequence = 0;; ++sequence) {
      const std::string name = VersionStampName(now, sequence, true);
      err = MakeFreshFolder(versions.get(), name, keptFolder_);
      if (err == EEXIST && sequence < 10000) continue;
      if (err != 0) return err;
      result.keptIn = Join(Join(plan.BackupRoot(), std::string(kVersionsFolderName)), name);
      break;
    }
  }
  UniqueFd to, from;
  // The kept copy goes under the item's own parent path inside the restored-over folder.
  if (const int err = OpenFolderPath(keptFolder_.get(), ParentOf(item.path), to); err != 0) return err;
  const std::size_t slash = item.to.rfind('/');
  // A destination directly under "/" has its slash at 0, so its parent is "/".
  if (const int err = disk.OpenDirectory(slash == 0 ? std::string("/") : item.to.substr(0, slash), from); err != 0)
    return err;
  const std::string name = item.to.substr(slash + 1);
  // A second name where the file system allows, else a copy: the file stays until the restore replaces it.
  return KeepEntryAt(from.get(), name, to.get(), name, KeepBy::kLink);
}

RestoreResult RestoreRun::Run(const RestorePlan& plan, const ItemStart& itemStart, const CopyProgress& progress) {
  RestoreResult result;
  const FileSystem& disk = files_.Disk();
  const DiskRun diskRun(files_.SharedDisk());
  keptFolder_.reset();
  madeFolders_.clear();
  // Records one failure line per item; the loop then moves on to the next item.
  const auto fail = [&](const RestoreItem& item, const char* what, int err) {
    ++result.failed;
    result.failures.push_back(
        Format("Restore Failed: \"%s\" %s: %s", item.to.c_str(), what, FailureReasonText(err).c_str()));
  };
  // A folder to restore into is made when it is not there; its parent must be.
  int err = disk.KindOf(plan.TargetRoot()) == PathKind::kMissing ? disk.CreateDirectory(plan.TargetRoot()) : 0;
  if (err == 0) err = disk.AddRunFolder(plan.TargetRoot());
  if (err != 0) {
    ++result.failed;
    result.failures.push_back(
        Format("Restore Failed: \"%s\": %s", plan.TargetRoot().c_str(), FailureReasonText(err).c_str()));
    return result;
  }
  const std::vector<RestoreItem>& items = plan.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const RestoreItem& item = items[i];
    // Kept and in-the-way items are skipped. The index given to itemStart is the plan's, so
    // skipped items leave gaps.
    if (!item.Restores() && item.action != RestoreItem::kFolder) continue;
    if (itemStart && !itemStart(i, item)) {
      result.cancelled = true;
      break;
    }
    // A folder item makes its own path; a file needs only its parent.
    const std::string parent = item.action == RestoreItem::kFolder ? item.path : ParentOf(item.path);
    if (const int err = MakeParents(plan, parent, result); err != 0) {
      fail(item, "(its folder could not be made)", err);
      continue;
    }
    if (item.action == RestoreItem::kFolder) continue;
    // What lies there now is kept first, also where the plan found nothing:
    // a file written since the plan was made is never lost.
    if (item.Replaces() || disk.KindOf(item.to) != PathKind::kMissing) {
      if (const int err = KeepOverwritten(plan, item, result); err != 0) {
        fail(item,
             Format("was not replaced: it could not be kept in \"%s/%s\" first", plan.BackupRoot().c_str(),
                    std::string(kVersionsFolderName).c_str())
                 .c_str(),
             err);
        continue;
      }
      ++result.keptOver;
    }
    const int copied = disk.CopyFile(item.from, item.to, progress);
    // A cancelled copy stops the loop; files already restored stay, and the folder fix-up below
    // still runs.
    if (copied == ECANCELED) {
      result.cancelled = true;
      break;
    }
    if (copied != 0) {
      fail(item, Format("from \"%s\"", item.from.c_str()).c_str(), copied);
      continue;
    }
    ++result.restored;
    result.restoredBytes += item.size;
  }
  // Folders made get the backup's mode and time, deepest first: the files
  // written into them changed their times.
  std::sort(madeFolders_.begin(), madeFolders_.end(), [](const std::string& a, const std::string& b) { return a > b; });
  for (const std::string& folder : madeFolders_) {
    const std::string backup = Join(plan.BackupRoot(), folder);
    // Only folders that exist as folders in the current backup have a mode and time to copy.
    if (disk.KindOf(backup) != PathKind::kDirectory) continue;
    disk.CopyDirectoryMode(backup, Join(plan.TargetRoot(), folder));
    disk.CopyDirectoryTime(backup, Join(plan.TargetRoot(), folder));
  }
  return result;
}

}  // namespace v2
