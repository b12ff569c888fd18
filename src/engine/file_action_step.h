#pragma once
// The action step: copies, moves, deletes or changes the attributes of the
// selected items a run listed, with progress, a failure box per failure and
// cancel. Copies go through a temporary name, so a failed or cancelled copy
// leaves the previous backup copy whole.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/action_selection.h"
#include "engine/cancel_poll.h"
#include "engine/engine_item_list.h"
#include "engine/engine_options.h"
#include "engine/run_summary.h"
#include "engine/version_keeper.h"
#include "engine/work_ahead_pool.h"
#include "platform/clock.h"
#include "platform/drive_files.h"
#include "platform/file_operations.h"
#include "platform/file_system.h"
#include "platform/metadata_loss.h"
#include "platform/target_file_system.h"
#include "platform/volume.h"
#include "services/failure_box.h"
#include "services/user_interface.h"

namespace v2 {

// What one action step did and what failed.
struct ActionCounts {
  std::uint64_t filesCopied = 0;
  std::uint64_t bytesCopied = 0;
  std::uint64_t bytesCopiedAllocated = 0;  // rounded to the target's allocation unit
  std::uint64_t directoriesCreated = 0;
  std::uint64_t filesDeleted = 0;
  std::uint64_t bytesDeleted = 0;
  std::uint64_t bytesDeletedAllocated = 0;  // rounded to the source's allocation unit
  std::uint64_t directoriesRemoved = 0;
  std::uint64_t directoriesChanged = 0;
  std::uint64_t filesChanged = 0;
  std::uint64_t bytesChanged = 0;
  std::uint64_t failedCopyDirectories = 0;
  std::uint64_t failedCopyFiles = 0;
  std::uint64_t failedDeleteDirectories = 0;
  std::uint64_t failedDeleteFiles = 0;
  std::uint64_t failedChangeDirectories = 0;
  std::uint64_t failedChangeFiles = 0;
};

class FileActionStep {
 public:
  FileActionStep(const EngineOptions& options, EngineItemList& items, const DriveFiles& files, UserInterface& ui,
                 const Clock& clock);

  // How free space is read (host path of a target directory); statvfs by default.
  using SpaceQuery = std::function<std::optional<DiskSpace>(const std::string& hostPath)>;
  void SetSpaceQuery(SpaceQuery query) { spaceQuery_ = std::move(query); }
  // Keeps the backup copies the step deletes or replaces; none when null.
  void SetVersionKeeper(VersionKeeper* keeper) { keeper_ = keeper; }

  // Works through the items; returns the return code bits to add (8 copy
  // or directory-create failures, 4 delete or directory-remove failures).
  int Run(FileAction action);

  bool Cancelled() const { return cancel_.Cancelled(); }
  // The item being worked on when the user cancelled.
  std::optional<std::size_t> CancelledItem() const { return cancelledItem_; }
  const ActionCounts& Counts() const { return counts_; }
  // The engine messages of the step ("DIR/File Copy Error: ..."), in order.
  const std::vector<std::string>& Messages() const { return messages_; }
  // What the copies' targets could not hold, one line a kind with its count
  // and the file system: told, but no failure (the data is all there).
  const std::vector<std::string>& Warnings() const { return warnings_; }
  // The counts line after the step; `directoriesRead` as the run counted.
  std::string SummaryLine(FileAction action, const EngineOptions& options, std::uint64_t directoriesRead) const;
  double Seconds() const;

 private:
  struct FreeSpace {
    bool known = false;
    std::uint64_t unit = 1;
    std::uint64_t bytes = 0;  // estimate: lowered by every copy
  };

  // A small file's copy handed to a worker, finished on this thread in
  // the order the copies were queued.
  struct QueuedCopy {
    std::size_t index;
    std::string source;  // the Windows path the failure box names
    std::string sourceHost;
    std::string targetHost;
    std::uint32_t attributes;
    bool targetNew;
    FreeSpace* space;
    std::uint64_t needed;
    MetadataLoss* loss;
  };
  struct CopyResult {
    int error = 0;
    std::uint64_t total = 0;
  };

  bool TakesPart(const EngineItem& item, std::uint32_t flag) const;
  void CopyAll(bool move);
  void DeleteAll();
  void ChangeAttributes();

  // One item of a copy or move; false when it failed.
  bool CopyItem(std::size_t index, bool move);
  bool CopyFileItem(std::size_t index, bool move);
  // The host path of a listed directory's copy target.
  std::optional<std::string> TargetDirectoryHost(const ListedDirectory& directory) const;
  // The host path of a copy's target in the current target directory.
  std::optional<std::string> TargetHost(const std::string& name) const;
  // Gives the Copy To entry that differs in case only the listed name; 0 or errno.
  int RenameInCase(const std::string& directoryHost, const std::string& name);
  // The copy itself, after the refusals; 0 or errno.
  int CopyOnce(const std::string& source, const std::string& sourceHost, const std::string& targetHost,
               std::uint32_t attributes, bool inPlace, bool targetNew, bool& movedInPlace, MetadataLoss* loss);
  // Why the target's file system cannot hold the item as it is (a FAT
  // name, size or symlink); 0 when it can.
  int TargetRefusal(const EngineEntry& entry) const;
  // The warning lines of what the targets could not hold.
  void NoteLosses();
  // What follows a copy on this thread: the file noted, the source's
  // archive bit reset when asked; 0 or errno.
  int AfterCopy(const std::string& source, const std::string& targetHost, bool targetNew);
  // Counts a copy that ended with `error` (the bytes it copied: `total`).
  bool CopyEnded(std::size_t index, int error, std::uint64_t total, FreeSpace& space, std::uint64_t needed, bool move,
                 bool movedInPlace);
  void QueueCopy(QueuedCopy copy);
  WorkAheadPool<CopyResult>::Job CopyJob(const QueuedCopy& copy);
  // Waits for the oldest queued copy and counts it, with its failure box.
  void FinishOldestCopy();
  void FinishCopies();
  // The version of a copy's target kept, or its addition noted; false
  // (the copy counted as failed) when it could not be kept.
  bool KeptBeforeCopy(const std::string& source, const std::string& targetHost, bool move);
  // The keeper makes room on the target's drive: whether `needed` fits now.
  bool RoomMade(const std::string& targetDirectory, const std::optional<std::string>& targetHost, std::uint64_t needed);
  // A copy that failed for want of space, tried once more after the keeper made room.
  int CopiedAfterRoomMade(int error, const std::function<int()>& copy, const std::string& targetHost);
  bool DeleteFileItem(std::size_t index, bool move);
  bool RemoveDirectoryItem(std::size_t index);
  std::optional<std::string> ListedHost(const EngineItem& item) const;
  // Creates the missing directories down to `target` (at `targetHost`, else
  // looked up); false when one failed.
  bool EnsureDirectory(const std::string& target, const std::string& source,
                       const std::optional<std::string>& targetHost);
  bool CreateOneDirectory(const std::string& target, const std::string& source, const std::optional<std::string>& host);
  // A target directory (host path) that the copy added to, and its source.
  void NoteChangedDirectory(const std::optional<std::string>& target, const std::optional<std::string>& source);
  // Gives every changed directory its source's modification time once all
  // its entries are in place, as `rsync -a` does.
  void KeepDirectoryTimes();
  // Tries an attribute write up to three times.
  int SetAttributesTried(std::string_view path, std::uint32_t attributes) const;

  // Runs an operation (returning 0 or errno) until it succeeds or the user
  // gives up; returns its last result.
  template <typename Operation>
  int UntilDone(FailedOperation failed, const std::string& path, Operation operation);
  // Asks what to do about a failure: true to try again. Cancel and Abort
  // cancel the run.
  bool RetryAfter(FailedOperation operation, const std::string& path, int error);
  // Ends the step once an operation found its disk gone or changed.
  void StopForLostDisk(const std::string& path);
  // A refusal (OK/Cancel); the item fails.
  void Refuse(const std::string& path, int reason, FailedOperation operation = FailedOperation::kFileCopy);

  FreeSpace& SpaceOf(const std::string& targetDirectory);
  std::uint64_t SourceUnit(char drive);

  // Progress: cancel poll, message pump, and the two lines at most ten
  // times a second (always when `force`).
  bool OnProgress(std::uint64_t done, std::uint64_t total);
  bool DueForDisplay(bool force);
  void ShowCopyLines(std::uint64_t fileDone, std::uint64_t fileTotal, std::uint64_t overallDone);
  // A null per-file text keeps the last one.
  void ShowCountProgress(const char* perFile, const char* overall, bool force);
  bool Poll();

  const EngineOptions& options_;
  EngineItemList& items_;
  const DriveFiles& files_;
  const FileSystem& disk_;
  FileOperations operations_;
  UserInterface& ui_;
  const Clock& clock_;
  SpaceQuery spaceQuery_;
  VersionKeeper* keeper_ = nullptr;
  CancelPoll cancel_{ui_, 64};

  ActionCounts counts_;
  std::vector<std::string> messages_;
  std::vector<std::string> warnings_;
  std::array<FreeSpace, 26> space_{};
  FreeSpace unknownSpace_;  // a target on no drive
  std::array<std::uint64_t, 26> sourceUnits_{};
  int bits_ = 0;
  bool diskLost_ = false;
  std::optional<std::size_t> cancelledItem_;
  std::string lastEnsured_;  // the target directory known to exist
  // The last listed directory's host paths, and whether this step made its target.
  std::optional<std::uint32_t> hostDirectoryIndex_;
  std::optional<std::string> targetDirectoryHost_;
  std::optional<std::string> sourceDirectoryHost_;
  bool targetDirectoryNew_ = false;
  // The file system the last listed directory's copies go to, and what it
  // could not hold, by file system name (worker copies add to these).
  FileSystemCatalog fileSystems_;
  std::optional<TargetFileSystem> targetFileSystem_;
  std::map<std::string, MetadataLoss> losses_;
  MetadataLoss* loss_ = nullptr;
  // Names of the last listed source directory that the case-folding target
  // would take for another of them.
  std::unordered_set<std::string> caseTwins_;
  std::unordered_set<std::string> created_;  // target directories this step made
  // Host paths: a changed target directory and its source; empty when two
  // sources went into it, so no one time is its own.
  std::unordered_map<std::string, std::string> changedDirectories_;

  // Small files copied by workers, oldest first. The pool is declared after
  // the stop flag its jobs read, so it ends first.
  std::atomic<bool> stopCopies_{false};
  std::deque<QueuedCopy> queuedCopies_;
  WorkAheadPool<CopyResult> copiers_;

  // Progress state.
  bool move_ = false;
  unsigned fileNumber_ = 0;
  unsigned itemsDone_ = 0;
  unsigned itemsTotal_ = 0;
  std::uint64_t overallDone_ = 0;  // bytes of the files finished
  std::uint64_t overallTotal_ = 0;
  std::uint64_t fileDone_ = 0;  // of the file under way
  std::uint64_t fileTotal_ = 0;
  const char* perFile_ = "";
  std::int64_t startMs_ = 0;
  std::int64_t startNs_ = 0;
  std::int64_t fileStartMs_ = 0;
  std::int64_t lastShownMs_ = 0;
  bool shownOnce_ = false;
};

}  // namespace v2
