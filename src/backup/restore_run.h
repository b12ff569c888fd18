#pragma once
// Carries out a RestorePlan: makes the folders a restored file needs, keeps
// every file it is about to overwrite in the backup drive's versions folder
// (a folder "<stamp> restored-over", see VersionStampName), then copies the
// backup copy or version with the engine's own copy (a temporary file
// renamed when whole, times and mode kept). It never deletes; a file it
// could not keep is not overwritten.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backup/restore_plan.h"
#include "platform/copy_progress.h"
#include "platform/drive_files.h"
#include "platform/unique_fd.h"

namespace v2 {

struct RestoreResult {
  std::uint64_t restored = 0;  // files copied back
  std::uint64_t restoredBytes = 0;
  std::uint64_t keptOver = 0;  // files overwritten after they were kept as versions
  std::uint64_t folders = 0;   // folders made
  std::uint64_t failed = 0;
  bool cancelled = false;
  std::string keptIn;                 // the host folder that holds what was overwritten
  std::vector<std::string> failures;  // one line each
  bool Success() const { return failed == 0 && !cancelled; }
};

class RestoreRun {
 public:
  // Before each item, with its index; returning false cancels the rest.
  using ItemStart = std::function<bool(std::size_t index, const RestoreItem& item)>;

  explicit RestoreRun(const DriveFiles& files) : files_(files) {}
  // Seconds since 1970 in UTC for the restored-over folder; the system clock by default.
  void SetUtcClock(std::function<std::int64_t()> now) { now_ = std::move(now); }

  RestoreResult Run(const RestorePlan& plan, const ItemStart& itemStart = {}, const CopyProgress& progress = {});

 private:
  // Makes the folders from the target root down to `path`'s parent.
  int MakeParents(const RestorePlan& plan, const std::string& path, RestoreResult& result);
  // The file at `item.to` kept in this restore's restored-over folder.
  int KeepOverwritten(const RestorePlan& plan, const RestoreItem& item, RestoreResult& result);

  const DriveFiles& files_;
  std::function<std::int64_t()> now_;
  UniqueFd keptFolder_;
  std::vector<std::string> madeFolders_;  // below the target root, to get the backup's mode and time
};

}  // namespace v2
