/*
 * Runs one file action (copy, move, delete or attribute change) over the engine's item list, shows
 * its progress on two bars and counts what was done for a closing summary line. Run records the
 * start times and dispatches to CopyAll, DeleteAll or ChangeAttributes. A copy of a file under 1
 * MiB is queued to a worker pool and finished later, in queue order, on this thread; a larger
 * file, or any move, is first preceded by finishing the queue and is then copied here with
 * per-byte progress. Every failing operation goes through UntilDone and RetryAfter, which ask
 * Abort/Retry/Ignore, except a changed disk, which ends the step with one message. Caches for the
 * current directory's host paths, each drive's free space and the directories whose times are
 * copied afterwards are shared between the walk and the queued copies; SummaryLine reads the
 * counters once Run has returned.
 */
#include "engine/file_action_step.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <thread>

#include "engine/engine_return_code.h"
#include "engine/listing_format.h"
#include "engine/path_token.h"
#include "engine/progress_text.h"
#include "platform/copy_support.h"
#include "platform/text.h"

namespace v2 {

namespace {

// The part done of a progress bar; a bar with nothing to do is full.
int Thousandths(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 1000;
  // The min keeps a done count past the total at a full bar, and the double arithmetic avoids the
  // overflow that done * 1000 could reach on very large sizes. Example: 250 done of 1000 gives
  // 250.
  return static_cast<int>(static_cast<double>(std::min(done, total)) * 1000.0 / static_cast<double>(total));
}

// DueForDisplay redraws no more often than this unless it is forced.
constexpr std::int64_t kProgressIntervalMs = 100;
// Files below this size are copied by workers, several at once; a larger
// one is copied here, one stream with its own progress.
constexpr std::uint64_t kSmallCopy = 1 << 20;
// Small copies under way at once.
constexpr std::size_t kCopiesInFlight = 16;
// Copies mostly wait on the file system: a few more workers than cores.
unsigned CopyWorkers() { return std::clamp(std::thread::hardware_concurrency(), 2u, 4u); }
// Both selection bits are cleared from an item once its action has succeeded.
constexpr std::uint32_t kSelectedBits = kItemSelected | kItemSelected2;

// Maps the first character, in either case, to 0 through 25, so "e:\x" gives 4. An empty path or a
// first character that is not a letter gives -1, and the per-drive caches are then skipped.
int DriveIndex(std::string_view path) {
  if (path.empty()) return -1;
  const int i = ToUpperAscii(path[0]) - 'A';
  return i >= 0 && i < 26 ? i : -1;
}

// "E:\BAK\SUB\" -> "E:\BAK\SUB"; a drive root keeps its backslash.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

// The parent of "E:\BAK\SUB" ("E:\BAK"); "E:\" for a top-level one; empty at the root.
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  if (path.size() <= 3 || slash == std::string::npos) return {};
  // When the only backslash is the root's (slash at 2), the parent is the drive root with its
  // backslash, so "E:\BAK" gives "E:\".
  return slash <= 2 ? path.substr(0, 3) : path.substr(0, slash);
}

// The directory a host path lies in; nothing at the root.
std::optional<std::string> HostParent(const std::string& host) {
  const std::size_t slash = host.find_last_of('/');
  // A slash at position 0 means the parent would be "/" itself, which is reported as no parent.
  // "/mnt/e/BAK" gives "/mnt/e".
  if (slash == std::string::npos || slash == 0) return std::nullopt;
  return host.substr(0, slash);
}

// Gives the text after the last backslash, or the whole path when there is none. A path ending in
// a backslash gives an empty name.
std::string_view LastName(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Paths are shown in quotes in failure boxes.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

// The copier pool gets 2 to 4 workers and room for kCopiesInFlight jobs. disk_ and operations_
// both work through the same DriveFiles as the listing.
FileActionStep::FileActionStep(const EngineOptions& options, EngineItemList& items, const DriveFiles& files,
                               UserInterface& ui, const Clock& clock)
    : options_(options),
      items_(items),
      files_(files),
      disk_(files.Disk()),
      operations_(files),
      ui_(ui),
      clock_(clock),
      copiers_(CopyWorkers(), kCopiesInFlight) {}

// The start is kept in milliseconds for the elapsed times on the bars and in nanoseconds for the
// copy speed. The result is the accumulated bits_, whose failure flags are set by each action.
int FileActionStep::Run(FileAction action) {
  startMs_ = clock_.TickMs();
  startNs_ = clock_.TickNs();
  switch (action) {
    case FileAction::kCopy: CopyAll(false); break;
    case FileAction::kMove: CopyAll(true); break;
    case FileAction::kDelete: DeleteAll(); break;
    case FileAction::kChangeAttributes: ChangeAttributes(); break;
    case FileAction::kNone: break;
  }
  return bits_;
}

// In nanoseconds: a copy over within a millisecond still has a speed.
double FileActionStep::Seconds() const { return double(clock_.TickNs() - startNs_) / 1e9; }

// This is the single test of whether an item is marked for the given action.
bool FileActionStep::TakesPart(const EngineItem& item, std::uint32_t flag) const { return MarkedFor(item, flag); }

bool FileActionStep::Poll() {
  // The user sees the backup as the step has it: no copy finishes while the
  // interface breathes, and none after the step saw a cancel.
  if (!queuedCopies_.empty() && cancel_.PumpsNext()) FinishCopies();
  // A true result ends the walk. A lost disk stops without consulting the cancel, and a cancel
  // also raises stopCopies_, which the workers' progress callbacks read so that copies in flight
  // abort as well.
  if (diskLost_) return true;
  if (!cancel_()) return false;
  stopCopies_ = true;
  return true;
}

// This is called by the disk layer during an inline copy or move, and returning false stops that
// copy. The overall bar adds this file's bytes to overallDone_, because overallDone_ only gains a
// file's total once the file has ended.
bool FileActionStep::OnProgress(std::uint64_t done, std::uint64_t total) {
  fileDone_ = done;
  fileTotal_ = total;
  if (Poll()) return false;
  if (DueForDisplay(false)) ShowCopyLines(done, total, overallDone_ + done);
  return true;
}

// The first call always draws. After that, unless forced, a call draws only if at least 100 ms
// have passed since the last draw: with a draw at 1000 ms, a call at 1050 returns false and one at
// 1100 returns true.
bool FileActionStep::DueForDisplay(bool force) {
  const std::int64_t now = clock_.TickMs();
  if (!force && shownOnce_ && now - lastShownMs_ < kProgressIntervalMs) return false;
  lastShownMs_ = now;
  shownOnce_ = true;
  return true;
}

// Bar 0 shows the current file, timed from fileStartMs_, and bar 1 shows all bytes of the copy,
// timed from startMs_.
void FileActionStep::ShowCopyLines(std::uint64_t fileDone, std::uint64_t fileTotal, std::uint64_t overallDone) {
  const std::int64_t now = clock_.TickMs();
  ui_.SetProgressBar(0, FileProgressText(fileNumber_, fileDone, fileTotal, double(now - fileStartMs_) / 1000.0, move_),
                     Thousandths(fileDone, fileTotal), true);
  ui_.SetProgressBar(1, OverallProgressText(overallDone, overallTotal_, double(now - startMs_) / 1000.0, move_),
                     Thousandths(overallDone, overallTotal_), true);
}

void FileActionStep::ShowCountProgress(const char* perFile, const char* overall, bool force) {
  // A null keeps the previous file text. The text is stored even when the draw is skipped, so the
  // next forced draw shows the latest one.
  if (perFile != nullptr) perFile_ = perFile;
  if (!DueForDisplay(force)) return;
  // A file's own bar is full once it is done: its text says "Deleted" or "Changed".
  const bool fileDone = std::string_view(perFile_).find("ing") == std::string_view::npos;
  // The file bar appears only once some file has been numbered. The overall bar counts itemsDone_
  // of itemsTotal_, not bytes.
  if (fileNumber_ > 0) ui_.SetProgressBar(0, Format("File %u: %s", fileNumber_, perFile_), fileDone ? 1000 : 0, false);
  ui_.SetProgressBar(1, Format("File %u of %u %s", itemsDone_, itemsTotal_, overall),
                     Thousandths(itemsDone_, itemsTotal_), false);
}

// The source drive's allocation unit is cached per drive, with 0 meaning not yet asked. A drive
// that reports nothing, or a zero unit, is stored as 1. A non-letter drive gets 1 each time
// without caching.
std::uint64_t FileActionStep::SourceUnit(char drive) {
  const int i = DriveIndex(std::string_view(&drive, 1));
  if (i < 0) return 1;
  if (sourceUnits_[i] == 0) {
    const auto space = files_.Drives().Space(static_cast<char>('A' + i));
    sourceUnits_[i] = space && space->allocationUnit > 0 ? space->allocationUnit : 1;
  }
  return sourceUnits_[i];
}

// Free space is cached per target drive until a caller clears known. A path without a drive letter
// uses unknownSpace_, which is reset on every call and so is queried each time. spaceQuery_, when
// set, replaces QueryDiskSpace.
FileActionStep::FreeSpace& FileActionStep::SpaceOf(const std::string& targetDirectory) {
  const int i = DriveIndex(targetDirectory);
  FreeSpace& space = i < 0 ? (unknownSpace_ = {}) : space_[i];
  if (!space.known) {
    space.known = true;
    const auto host = files_.ToHost(targetDirectory);
    std::optional<DiskSpace> disk;
    if (host) disk = spaceQuery_ ? spaceQuery_(*host) : QueryDiskSpace(*host);
    // A file system that tells no size (fusefat says 0 of 0) tells no free space either.
    if (disk && disk->totalBytes == 0) disk.reset();
    // Unknown space refuses nothing: the copy itself reports a full disk.
    space.unit = disk ? std::max<std::uint64_t>(disk->allocationUnit, 1) : 1;
    // With unknown space the free bytes are the largest uint64, so the test needed > space.bytes
    // never refuses.
    space.bytes = disk ? disk->freeBytes : std::numeric_limits<std::uint64_t>::max();
  }
  return space;
}

// Repeats the operation until it succeeds or RetryAfter says stop, and returns the last error. A
// copy that the user cancelled returns ECANCELED at once, without a box.
template <typename Operation>
int FileActionStep::UntilDone(FailedOperation failed, const std::string& path, Operation operation) {
  for (;;) {
    const int error = operation();
    // A copy stopped by the user's cancel asks nothing.
    if (error == 0 || (error == ECANCELED && cancel_.Cancelled())) return error;
    if (!RetryAfter(failed, path, error)) return error;
  }
}

// Retry repeats the operation. Abort or Cancel marks the step cancelled so Poll ends the walk.
// Ignore only gives up on this item, and the walk goes on. kDiskChanged never shows a box.
bool FileActionStep::RetryAfter(FailedOperation operation, const std::string& path, int error) {
  if (error == kDiskChanged) {
    StopForLostDisk(path);
    return false;
  }
  const MessageResult choice = ShowFailure(ui_, operation, Quoted(path), error, MessageButtons::AbortRetryIgnore);
  if (choice == MessageResult::Retry) return true;
  if (choice == MessageResult::Abort || choice == MessageResult::Cancel) cancel_.Cancel();
  return false;
}

// Nothing is tried on a disk that is not the one the run began on: one
// message for the step, not a box for every file that is left.
void FileActionStep::StopForLostDisk(const std::string& path) {
  // Only the first lost-disk call adds the message; stopCopies_ also halts queued copies.
  if (diskLost_) return;
  diskLost_ = true;
  stopCopies_ = true;
  messages_.push_back(
      Format("Disk Changed: \"%s\" is on a folder that is gone or on another disk since the run "
             "began, nothing more done",
             path.c_str()));
}

void FileActionStep::Refuse(const std::string& path, int reason, FailedOperation operation) {
  // OK skips just this item, while Cancel ends the whole step; either way the copy is flagged as
  // failed.
  const MessageResult choice = ShowFailure(ui_, operation, Quoted(path), reason, MessageButtons::OkCancel);
  if (choice == MessageResult::Cancel) cancel_.Cancel();
  bits_ |= kEngineCopyFailed;
}

// Makes up to three attempts and returns 0 on the first success, or else the last error.
int FileActionStep::SetAttributesTried(std::string_view path, std::uint32_t attributes) const {
  int error = 0;
  for (int attempt = 0; attempt < 3; ++attempt)
    if ((error = operations_.SetAttributes(path, attributes)) == 0) break;
  return error;
}

// ---- Copy and move ----

void FileActionStep::CopyAll(bool move) {
  move_ = move;
  overallTotal_ = 0;
  // The overall bar's total is the sum of the participating files' sizes; directories add nothing.
  for (const EngineItem& item : items_.Items())
    if (TakesPart(item, kItemCopy) && !item.entry.IsDirectory()) overallTotal_ += item.entry.size;
  fileNumber_ = 0;
  fileStartMs_ = startMs_;
  ShowCopyLines(0, 0, 0);
  // A move goes from the end, so a directory's contents leave before it does.
  const std::size_t count = items_.Size();
  for (std::size_t n = 0; n < count && !Poll(); ++n) {
    // A move walks backwards: with count 5, n = 0 visits index 4, so a directory's entries, listed
    // after it, are handled before the directory itself.
    const std::size_t i = move ? count - 1 - n : n;
    if (TakesPart(items_[i], kItemCopy)) CopyItem(i, move);
  }
  // Queued copies must end before the counts and messages below are read; after a cancel,
  // FinishOldestCopy also stops the workers.
  FinishCopies();
  if (fileNumber_ > 0) ShowCopyLines(fileDone_, fileTotal_, overallDone_);
  // A move removes its source directories as it goes, so only a copy copies directory times onto
  // the targets.
  if (!move) KeepDirectoryTimes();
  NoteLosses();
  if (counts_.failedCopyDirectories + counts_.failedCopyFiles > 0)
    messages_.push_back(Format("DIR/File Copy Error: %d DIRs and %d Files", int(counts_.failedCopyDirectories),
                               int(counts_.failedCopyFiles)));
  // A move deletes its sources, so its delete failures are reported as well.
  if (counts_.failedDeleteDirectories + counts_.failedDeleteFiles > 0)
    messages_.push_back(Format("DIR/File Delete Error: %d DIRs and %d Files", int(counts_.failedDeleteDirectories),
                               int(counts_.failedDeleteFiles)));
}

// Copying a directory means creating its target chain. A case rename first gives an existing
// target the listed spelling. For a move the source directory is then removed, which comes after
// its entries because of the backwards walk.
bool FileActionStep::CopyItem(std::size_t index, bool move) {
  EngineItem& item = items_[index];
  if (!item.entry.IsDirectory()) return CopyFileItem(index, move);
  if (item.entry.IsDotDir()) return true;
  const std::string source = items_.SourcePath(item);
  const std::string target = items_.TargetPath(item);
  if (target.empty()) return true;
  const auto parent = TargetDirectoryHost(items_.DirectoryOf(item));
  const auto sourceHost = files_.ToHost(source);
  // The target host is built from the parent's host and the listed name exactly, not by a look-up
  // that ignores case.
  const auto targetHost = parent ? std::optional<std::string>(JoinHost(*parent, item.entry.name)) : std::nullopt;
  // A directory onto itself has nothing to create, and a move must not remove it.
  if (sourceHost && targetHost && disk_.SameFile(*sourceHost, *targetHost)) return true;
  if (item.Has(kItemCaseRename)) {
    if (UntilDone(FailedOperation::kDirectoryCreate, target,
                  [&] { return parent ? RenameInCase(*parent, item.entry.name) : ENOENT; }) != 0) {
      bits_ |= kEngineCopyFailed;
      ++counts_.failedCopyDirectories;
      return false;
    }
  }
  if (!EnsureDirectory(target, source, targetHost)) {
    ++counts_.failedCopyDirectories;
    return false;
  }
  item.flags &= ~kSelectedBits;
  return move ? RemoveDirectoryItem(index) : true;
}

bool FileActionStep::CopyFileItem(std::size_t index, bool move) {
  EngineItem& item = items_[index];
  const ListedDirectory& directory = items_.DirectoryOf(item);
  const std::string source = items_.SourcePath(item);
  const std::string target = items_.TargetPath(item);
  if (target.empty()) return true;
  // EnsureDirectory returns at once when this directory was the last one ensured, so only the
  // first file of a directory pays for the checks.
  if (!EnsureDirectory(directory.target, directory.directory, TargetDirectoryHost(directory))) {
    ++counts_.failedCopyDirectories;
    return false;
  }
  ++fileNumber_;
  fileStartMs_ = clock_.TickMs();
  fileDone_ = fileTotal_ = 0;
  // The host paths, new-directory state, target file system, loss record and case twins are
  // recomputed only when the walk enters another listed directory; the following files reuse them.
  // Loss records are keyed by file-system name, and an unknown file system uses the empty name.
  if (item.directory != hostDirectoryIndex_) {
    hostDirectoryIndex_ = item.directory;
    targetDirectoryHost_ = TargetDirectoryHost(directory);
    sourceDirectoryHost_ = files_.ToHost(directory.directory);
    // True only when this step created the directory, so nothing already in it can be replaced or
    // be the source itself.
    targetDirectoryNew_ = created_.count(WithoutTrailingSlash(directory.target)) != 0;
    targetFileSystem_ = targetDirectoryHost_ ? fileSystems_.Of(*targetDirectoryHost_) : std::nullopt;
    loss_ = &losses_[targetFileSystem_ ? targetFileSystem_->name : std::string()];
    caseTwins_.clear();
    // Case twins matter only when the target file system folds case.
    if (targetFileSystem_ && targetFileSystem_->foldsCase && sourceDirectoryHost_)
      caseTwins_ = CaseTwins(*sourceDirectoryHost_);
  }
  // The existing target is renamed to the listed case before it is copied over.
  if (item.Has(kItemCaseRename) && targetDirectoryHost_ &&
      UntilDone(move ? FailedOperation::kFileMove : FailedOperation::kFileCopy, source,
                [&] { return RenameInCase(*targetDirectoryHost_, item.entry.name); }) != 0) {
    bits_ |= kEngineCopyFailed;
    ++counts_.failedCopyFiles;
    return false;
  }
  // Listed names are the names on disk: no look-up needed.
  const auto sourceHost = sourceDirectoryHost_
                              ? std::optional<std::string>(JoinHost(*sourceDirectoryHost_, item.entry.name))
                              : std::nullopt;
  const auto targetHost = TargetHost(item.entry.name);
  // A directory this step made holds nothing but this step's copies.
  if (!targetDirectoryNew_ && sourceHost && targetHost && disk_.SameFile(*sourceHost, *targetHost)) {
    Refuse(source, kReasonOntoItself);
    ++counts_.failedCopyFiles;
    return false;
  }
  // Copied, it would replace its twin's copy: one of the two would be lost.
  const int refusal = caseTwins_.count(item.entry.name) != 0 ? int(kReasonCaseTwin) : TargetRefusal(item.entry);
  if (refusal != 0) {
    Refuse(source, refusal);
    ++counts_.failedCopyFiles;
    return false;
  }
  const bool sameDrive = DriveIndex(source) == DriveIndex(target);
  // A move stays in place, as a rename, only when both paths have the same drive letter and the
  // target does not exist yet.
  const bool inPlace = move && sameDrive && targetHost && disk_.KindOf(*targetHost) == PathKind::kMissing;
  FreeSpace& space = SpaceOf(directory.target);
  const std::uint64_t needed = RoundedToUnit(item.entry.size, space.unit);
  // A rename needs no room; a copy needs all of it, as the old copy stays
  // until the new one is whole.
  if (!inPlace && needed > space.bytes) {
    space.known = false;  // look again: others may have made room
    // If the fresh figure still falls short, the version keeper may free room. Without a keeper
    // the file is refused.
    if (needed > SpaceOf(directory.target).bytes && !RoomMade(directory.target, targetHost, needed)) {
      Refuse(source, kReasonDiskSpace);
      ++counts_.failedCopyFiles;
      return false;
    }
  }
  // Before an existing target is overwritten, the keeper keeps it. If that fails, the file is not
  // copied.
  if (keeper_ != nullptr && targetHost && !KeptBeforeCopy(source, *targetHost, move)) {
    ++counts_.failedCopyFiles;
    return false;
  }
  // Noted as the copy starts: a queued copy ends after the walk has moved on
  // to other directories.
  NoteChangedDirectory(targetDirectoryHost_, sourceDirectoryHost_);
  // Only a plain copy under kSmallCopy (1 << 20 = 1048576 bytes) with both host paths known goes
  // to the workers. Moves and larger files are copied below, on this thread.
  if (!move && item.entry.size < kSmallCopy && sourceHost && targetHost) {
    QueueCopy(
        {index, source, *sourceHost, *targetHost, item.entry.attributes, targetDirectoryNew_, &space, needed, loss_});
    return true;
  }
  // What was queued before it is done first, as one copy after the other
  // would have had it when this one is cancelled.
  FinishCopies();
  bool movedInPlace = false;
  // An unmapped path gives ENOENT, so the user still gets a box for it.
  const int error = UntilDone(move ? FailedOperation::kFileMove : FailedOperation::kFileCopy, source, [&] {
    return !sourceHost || !targetHost ? ENOENT
                                      : CopyOnce(source, *sourceHost, *targetHost, item.entry.attributes, inPlace,
                                                 targetDirectoryNew_, movedInPlace, loss_);
  });
  // The keeper is told the replacement failed.
  if (error != 0 && keeper_ != nullptr && targetHost) keeper_->ReplaceFailed(*targetHost);
  // fileTotal_ holds the size the last OnProgress reported.
  return CopyEnded(index, error, fileTotal_, space, needed, move, movedInPlace);
}

bool FileActionStep::KeptBeforeCopy(const std::string& source, const std::string& targetHost, bool move) {
  // A directory this step made holds nothing to keep.
  if (targetDirectoryNew_) {
    keeper_->NoteAdded(targetHost);
    return true;
  }
  const int error = UntilDone(move ? FailedOperation::kFileMove : FailedOperation::kFileCopy, source,
                              [&] { return keeper_->KeepReplaced(targetHost); });
  // kNotKept counts as success, and the copy goes ahead.
  if (error == 0 || error == VersionKeeper::kNotKept) return true;
  bits_ |= kEngineCopyFailed;
  return false;
}

bool FileActionStep::RoomMade(const std::string& targetDirectory, const std::optional<std::string>& targetHost,
                              std::uint64_t needed) {
  // Room can be made only with a keeper and a known target host. After MakeRoom the space is
  // queried again, and room counts as made only if the need now fits.
  if (keeper_ == nullptr || !targetHost || !keeper_->MakeRoom(*targetHost)) return false;
  SpaceOf(targetDirectory).known = false;
  return needed <= SpaceOf(targetDirectory).bytes;
}

int FileActionStep::CopiedAfterRoomMade(int error, const std::function<int()>& copy, const std::string& targetHost) {
  // Only ENOSPC triggers this. When the keeper makes room, the copy is run once more and its
  // result replaces the first one; any other error is returned unchanged.
  if (error != ENOSPC || keeper_ == nullptr || !keeper_->MakeRoom(targetHost)) return error;
  return copy();
}

bool FileActionStep::CopyEnded(std::size_t index, int error, std::uint64_t total, FreeSpace& space,
                               std::uint64_t needed, bool move, bool movedInPlace) {
  // Only the first cancelled item is remembered, and the counters stay as they are.
  if (error == ECANCELED && cancel_.Cancelled()) {  // the user's cancel is no failure
    if (!cancelledItem_) cancelledItem_ = index;
    return false;
  }
  if (error != 0) {
    bits_ |= kEngineCopyFailed;
    ++counts_.failedCopyFiles;
    return false;
  }
  EngineItem& item = items_[index];
  // Success clears the selection, adds to the counters and the overall bar, and takes the file's
  // need off the cached free space.
  item.flags &= ~kSelectedBits;
  ++counts_.filesCopied;
  counts_.bytesCopied += total;
  counts_.bytesCopiedAllocated += RoundedToUnit(total, space.unit);
  overallDone_ += total;
  // The min stops the cached figure from wrapping: 4096 free and 8192 needed leaves 0. A rename in
  // place used no room.
  if (!movedInPlace) space.bytes -= std::min(space.bytes, needed);
  if (!move) return true;
  if (movedInPlace) {
    // An in-place move leaves no source to delete; otherwise DeleteFileItem with move set removes
    // the source without keeping a version and without its own progress.
    items_.Remove(index);
    return true;
  }
  return DeleteFileItem(index, true);
}

void FileActionStep::QueueCopy(QueuedCopy copy) {
  // The job's key is the item index as text, and FinishOldestCopy uses the same key to take its
  // result.
  copiers_.Ahead({{std::to_string(copy.index), CopyJob(copy)}});
  queuedCopies_.push_back(std::move(copy));
  // Finishing the oldest copy at the limit leaves at most kCopiesInFlight - 1 queued when this
  // returns.
  if (queuedCopies_.size() >= kCopiesInFlight) FinishOldestCopy();
}

WorkAheadPool<FileActionStep::CopyResult>::Job FileActionStep::CopyJob(const QueuedCopy& copy) {
  // The paths and the attributes (with archive added) are captured by value, and the stop flag and
  // disk by pointer, since the job runs on a worker thread. Its progress callback touches no
  // interface; it only records the total and returns false once stopCopies_ is set.
  return [from = copy.sourceHost, to = copy.targetHost, attributes = copy.attributes | kAttrArchive,
          stop = &stopCopies_, disk = &disk_, loss = copy.loss] {
    CopyResult result;
    result.error = disk->CopyFile(
        from, to,
        [&result, stop](std::uint64_t, std::uint64_t total) {
          result.total = total;
          return !stop->load();
        },
        attributes, loss);
    return result;
  };
}

void FileActionStep::FinishOldestCopy() {
  // Copies are finished in the order they were queued.
  QueuedCopy copy = std::move(queuedCopies_.front());
  queuedCopies_.pop_front();
  if (cancel_.Cancelled()) stopCopies_ = true;  // an Abort in a box
  CopyResult result = copiers_.Take(std::to_string(copy.index), CopyJob(copy));
  // The ENOSPC retry runs here, on this thread, with no progress callback.
  result.error = CopiedAfterRoomMade(
      result.error,
      [&] { return disk_.CopyFile(copy.sourceHost, copy.targetHost, {}, copy.attributes | kAttrArchive, copy.loss); },
      copy.targetHost);
  // The archive reset and the listing note happen only here, after the worker's copy.
  if (result.error == 0) result.error = AfterCopy(copy.source, copy.targetHost, copy.targetNew);
  // The box names the file that failed; Retry copies exactly that file again, here.
  if (result.error != 0 && !(result.error == ECANCELED && cancel_.Cancelled()) &&
      RetryAfter(FailedOperation::kFileCopy, copy.source, result.error)) {
    bool movedInPlace = false;
    // A retry copies inline with progress, so its total comes from fileTotal_.
    result.error = UntilDone(FailedOperation::kFileCopy, copy.source, [&] {
      return CopyOnce(copy.source, copy.sourceHost, copy.targetHost, copy.attributes, false, copy.targetNew,
                      movedInPlace, copy.loss);
    });
    result.total = fileTotal_;
  }
  if (result.error != 0 && keeper_ != nullptr) keeper_->ReplaceFailed(copy.targetHost);
  // Queued copies are never moves, so move and movedInPlace are always false here.
  CopyEnded(copy.index, result.error, result.total, *copy.space, copy.needed, false, false);
  // After a finished copy the file bar is shown full.
  if (DueForDisplay(false)) ShowCopyLines(result.total, result.total, overallDone_);
}

void FileActionStep::FinishCopies() {
  while (!queuedCopies_.empty()) FinishOldestCopy();
}

// In place, the file is moved with MoveFile, and on success the listing drops the source and adds
// the target. Otherwise the file is copied, retried once after room is made, and finished by
// AfterCopy.
int FileActionStep::CopyOnce(const std::string& source, const std::string& sourceHost, const std::string& targetHost,
                             std::uint32_t attributes, bool inPlace, bool targetNew, bool& movedInPlace,
                             MetadataLoss* loss) {
  const CopyProgress progress = [this](std::uint64_t done, std::uint64_t total) { return OnProgress(done, total); };
  if (inPlace) {
    const int error = disk_.MoveFile(sourceHost, targetHost, progress, &movedInPlace);
    if (error == 0) {
      files_.NoteRemoved(sourceHost);
      files_.NoteAdded(targetHost);
    }
    return error;
  }
  // The copy takes the source's attributes plus archive as it is written.
  const auto copy = [&] { return disk_.CopyFile(sourceHost, targetHost, progress, attributes | kAttrArchive, loss); };
  if (const int error = CopiedAfterRoomMade(copy(), copy, targetHost); error != 0) return error;
  return AfterCopy(source, targetHost, targetNew);
}

int FileActionStep::TargetRefusal(const EngineEntry& entry) const {
  // With no known target file system, nothing is refused here.
  if (!targetFileSystem_) return 0;
  // A link is never replaced by the file it points to.
  switch (WhyNotHeld(*targetFileSystem_, entry.name, KindOf(entry) == EntryKind::kLink, entry.size)) {
    case NotHeld::kName: return kReasonNameNotHeld;
    case NotHeld::kSymlink: return kReasonLinkNotHeld;
    // A file too large for the target file system is refused with EFBIG.
    case NotHeld::kSize: return EFBIG;
    case NotHeld::kNothing: break;
  }
  return 0;
}

void FileActionStep::NoteLosses() {
  static constexpr std::pair<LostMetadata, const char*> kKinds[] = {
      {LostMetadata::kPermissions, "without their permissions"},
      {LostMetadata::kOwner, "without their owner and group"},
      {LostMetadata::kTimes, "without their exact modification times"},
      {LostMetadata::kAttributes, "without their stored attributes (user.DOSATTRIB)"},
  };
  // One warning is given per file system and per kind of lost metadata with a nonzero count; a
  // count of 1 reads "File", any other "Files".
  for (const auto& [fileSystem, loss] : losses_) {
    for (const auto& [kind, what] : kKinds) {
      const std::uint64_t count = loss.Count(kind);
      if (count == 0) continue;
      warnings_.push_back(Format("Warning: %s %s copied %s: not held by %s", GroupedNumber(count).c_str(),
                                 count == 1 ? "File" : "Files", what,
                                 fileSystem.empty() ? "the target file system" : fileSystem.c_str()));
    }
  }
}

int FileActionStep::AfterCopy(const std::string& source, const std::string& targetHost, bool targetNew) {
  // Only a target in a directory that was already there is noted in the listing.
  if (!targetNew) files_.NoteAdded(targetHost);
  // With resetArchive, the source's archive bit is cleared once it has been copied. Errors in
  // reading or setting the bit are returned and so count as a failed copy.
  if (options_.resetArchive) {
    std::uint32_t now = 0;
    if (const int error = operations_.GetAttributes(source, now); error != 0) return error;
    if (now & kAttrArchive)
      if (const int error = SetAttributesTried(source, now & ~kAttrArchive); error != 0) return error;
  }
  return 0;
}

int FileActionStep::RenameInCase(const std::string& directoryHost, const std::string& name) {
  std::string previous;
  const int error = disk_.RenameToCase(directoryHost, name, &previous);
  // An empty previous name means nothing was renamed, so the listing stays as it was.
  if (error == 0 && !previous.empty()) {
    files_.NoteRemoved(JoinHost(directoryHost, previous));
    files_.NoteAdded(JoinHost(directoryHost, name));
  }
  return error;
}

std::optional<std::string> FileActionStep::TargetDirectoryHost(const ListedDirectory& directory) const {
  // The listed directory's own target host is preferred over mapping its target path.
  if (!directory.targetHost.empty()) return directory.targetHost;
  return files_.ToHost(directory.target);
}

std::optional<std::string> FileActionStep::TargetHost(const std::string& name) const {
  if (!targetDirectoryHost_) return std::nullopt;
  std::string exact = JoinHost(*targetDirectoryHost_, name);
  if (targetDirectoryNew_) return exact;
  // A name in another case stands for this one, as on Windows, unless the
  // source has a file of that name too: then each keeps its own copy.
  std::string found = files_.HostBelow(*targetDirectoryHost_, name);
  if (found != exact && sourceDirectoryHost_) {
    if (disk_.KindOf(JoinHost(*sourceDirectoryHost_, found.substr(found.rfind('/') + 1))) != PathKind::kMissing)
      return exact;
  }
  return found;
}

bool FileActionStep::EnsureDirectory(const std::string& directory, const std::string& sourceDirectory,
                                     const std::optional<std::string>& directoryHost) {
  if (directory.empty()) return true;
  std::string target = WithoutTrailingSlash(directory);
  // The last directory ensured successfully skips every disk check.
  if (target == lastEnsured_) return true;
  std::string source = WithoutTrailingSlash(sourceDirectory);
  // The missing directories, deepest first, each with its source counterpart
  // while the two paths end in the same names. Their host paths go up from
  // the one given, name by name: a look-up ignoring case would take a
  // sibling's directory for a missing one.
  struct Missing {
    std::string target, source;
    std::optional<std::string> host;
  };
  std::vector<Missing> missing;
  std::optional<std::string> host = directoryHost ? directoryHost : files_.ToHost(target);
  // Walks up from the target until an existing directory is found or the walk passes the drive
  // root. For example, with target "E:\BAK\DOCS" and source "C:\DOCS", DOCS pairs with C:\DOCS,
  // but "BAK" and the root's empty name differ, so BAK gets no source.
  while (!target.empty()) {
    if (host && disk_.KindOf(*host) == PathKind::kDirectory) break;
    const bool counterpart = !source.empty() && EqualsNoCase(LastName(source), LastName(target));
    missing.push_back({target, counterpart ? source : std::string(), host});
    // Host paths go up by HostParent only when the caller gave one; otherwise each target path is
    // mapped again.
    const auto parentHost = directoryHost && host ? HostParent(*host) : std::nullopt;
    target = ParentOf(target);
    source = counterpart ? ParentOf(source) : std::string();
    host = parentHost ? parentHost : files_.ToHost(target);
  }
  // Directories are created shallowest first. The first failure stops the chain and leaves
  // lastEnsured_ unchanged, so the next file tries again.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (!CreateOneDirectory(it->target, it->source, it->host)) return false;
  lastEnsured_ = WithoutTrailingSlash(directory);
  return true;
}

bool FileActionStep::CreateOneDirectory(const std::string& target, const std::string& source,
                                        const std::optional<std::string>& host) {
  // The new name is checked against the parent's file system before anything is created.
  if (const auto parent = host ? HostParent(*host) : std::nullopt) {
    const auto fileSystem = fileSystems_.Of(*parent);
    if (fileSystem && !NameFits(*fileSystem, LastName(target))) {
      Refuse(target, kReasonNameNotHeld, FailedOperation::kDirectoryCreate);
      return false;
    }
  }
  bool madeMeanwhile = false;
  const int error = UntilDone(FailedOperation::kDirectoryCreate, target, [&] {
    const int made = host ? disk_.CreateDirectory(*host) : ENOENT;
    // EEXIST on something that is now a directory counts as success. Such a directory is not
    // counted, noted or added to created_, since it was already there.
    madeMeanwhile = made == EEXIST && disk_.KindOf(*host) == PathKind::kDirectory;
    return madeMeanwhile ? 0 : made;
  });
  if (error != 0) {
    bits_ |= kEngineCopyFailed;
    return false;
  }
  if (madeMeanwhile) return true;
  files_.NoteAdded(*host);
  // created_ is what later makes targetDirectoryNew_ true for files copied into this directory.
  created_.insert(target);
  ++counts_.directoriesCreated;
  const auto sourceHost = source.empty() ? std::nullopt : files_.ToHost(source);
  if (sourceHost) {
    // Both the new directory and its parent change, so the times of both are copied from their
    // sources after the copy.
    NoteChangedDirectory(host, sourceHost);
    NoteChangedDirectory(HostParent(*host), HostParent(*sourceHost));
  }
  std::uint32_t attributes = 0;
  if (sourceHost && disk_.KindOf(*sourceHost) == PathKind::kDirectory &&
      operations_.GetAttributes(source, attributes) == 0) {
    // The archive reset is applied to the source directory as it is to source files.
    if (options_.resetArchive && (attributes & kAttrArchive)) {
      attributes &= ~kAttrArchive;
      SetAttributesTried(source, attributes);
    }
    // Best effort: the directory is there, which is what the copy needs.
    SetAttributesTried(target, attributes);
    disk_.CopyDirectoryMode(*sourceHost, *host);
  }
  return true;
}

void FileActionStep::NoteChangedDirectory(const std::optional<std::string>& target,
                                          const std::optional<std::string>& source) {
  if (!target || !source) return;
  // The first source for a target is kept. A second, different source empties it, and
  // KeepDirectoryTimes then skips that target, as it has no single source time to copy.
  const auto [at, added] = changedDirectories_.emplace(*target, *source);
  if (!added && at->second != *source) at->second.clear();
}

void FileActionStep::KeepDirectoryTimes() {
  // Setting a directory's time leaves its parent's alone: any order will do.
  for (const auto& [target, source] : changedDirectories_)
    if (!source.empty()) disk_.CopyDirectoryTime(source, target);  // best effort, as for attributes
  // The map is cleared after use, so one call covers one copy step.
  changedDirectories_.clear();
}

// ---- Delete ----

void FileActionStep::DeleteAll() {
  itemsTotal_ = 0;
  // Only participating items count toward the total; this includes dot directories, which the walk
  // skips.
  for (const EngineItem& item : items_.Items())
    if (TakesPart(item, kItemDelete)) ++itemsTotal_;
  ShowCountProgress(nullptr, "Deleted", true);
  // The walk goes downwards, so entries are handled before their directory, and removing the
  // current item leaves the indices still to visit unchanged.
  for (std::size_t i = items_.Size(); i-- > 0 && !Poll();) {
    EngineItem& item = items_[i];
    if (!TakesPart(item, kItemDelete)) continue;
    if (!item.entry.IsDirectory()) {
      DeleteFileItem(i, false);
    } else if (!item.entry.IsDotDir()) {
      RemoveDirectoryItem(i);
    }
  }
  ShowCountProgress(nullptr, "Deleted", true);
  if (counts_.failedDeleteDirectories + counts_.failedDeleteFiles > 0)
    messages_.push_back(Format("DIR/File Delete Error: %d DIRs and %d Files", int(counts_.failedDeleteDirectories),
                               int(counts_.failedDeleteFiles)));
}

// The listed name exactly: were it gone, a look-up ignoring case could
// find another file that nobody listed or confirmed.
std::optional<std::string> FileActionStep::ListedHost(const EngineItem& item) const {
  // A directory that cannot be mapped gives no host, and the callers turn that into ENOENT.
  const auto directory = HostDirectory(files_, items_.DirectoryOf(item).directory);
  if (!directory) return std::nullopt;
  return JoinHost(*directory, item.entry.name);
}

// Unlinks without truncating and without touching attributes first: another
// hard link keeps its data and its attributes, and a delete that fails
// leaves the file as it was.
bool FileActionStep::DeleteFileItem(std::size_t index, bool move) {
  EngineItem& item = items_[index];
  const std::string path = items_.SourcePath(item);
  const auto host = ListedHost(item);
  if (!move) {
    // A move's source delete shows no delete progress and is not counted in itemsDone_.
    ++fileNumber_;
    ShowCountProgress("Deleting", "Deleted", false);
  }
  // The step's own deletes are kept as versions; a move's source is no backup copy.
  const auto remove = [&] {
    if (!host) return ENOENT;
    // When the keeper answers kNotKept, the file is deleted; any other answer, 0 or an error, is
    // the result as it stands.
    const int kept = keeper_ != nullptr && !move ? keeper_->KeepDeleted(*host) : VersionKeeper::kNotKept;
    return kept == VersionKeeper::kNotKept ? disk_.DeleteFile(*host) : kept;
  };
  if (UntilDone(FailedOperation::kFileDelete, path, remove) != 0) {
    bits_ |= kEngineDeleteFailed;
    ++counts_.failedDeleteFiles;
    return false;
  }
  files_.NoteRemoved(*host);
  ++counts_.filesDeleted;
  counts_.bytesDeleted += item.entry.size;
  // Allocated bytes are rounded with the source drive's unit.
  counts_.bytesDeletedAllocated += RoundedToUnit(item.entry.size, SourceUnit(path[0]));
  // A delete frees room, so that drive's cached free space is read again before the next copy
  // needs it.
  if (const int drive = DriveIndex(path); drive >= 0) space_[drive].known = false;
  items_.Remove(index);
  if (!move) {
    ++itemsDone_;
    ShowCountProgress("Deleted", "Deleted", false);
  }
  return true;
}

bool FileActionStep::RemoveDirectoryItem(std::size_t index) {
  EngineItem& item = items_[index];
  const std::string path = items_.SourcePath(item);
  const auto host = ListedHost(item);
  // RemoveDirectory only succeeds on an empty directory; its entries came earlier in the downward
  // walk.
  if (UntilDone(FailedOperation::kDirectoryDelete, path,
                [&] { return host ? disk_.RemoveDirectory(*host) : ENOENT; }) != 0) {
    bits_ |= kEngineDeleteFailed;
    ++counts_.failedDeleteDirectories;
    return false;
  }
  files_.NoteRemoved(*host);
  ++counts_.directoriesRemoved;
  items_.Remove(index);
  ++itemsDone_;
  return true;
}

// ---- Change attributes ----

void FileActionStep::ChangeAttributes() {
  itemsTotal_ = 0;
  for (const EngineItem& item : items_.Items())
    if (TakesPart(item, kItemChangeAttributes) && !item.entry.IsDotDir()) ++itemsTotal_;
  ShowCountProgress(nullptr, "Attributes Changed", true);
  for (std::size_t i = 0; i < items_.Size() && !Poll(); ++i) {
    EngineItem& item = items_[i];
    if (!TakesPart(item, kItemChangeAttributes) || item.entry.IsDotDir()) continue;
    // Adding takes precedence over nothing, but removing wins: a bit in both attributesToAdd and
    // attributesToRemove ends up cleared.
    const std::uint32_t wanted = (item.entry.attributes | options_.attributesToAdd) & ~options_.attributesToRemove;
    // An item that is already as wanted is skipped, without a number or a count.
    if (wanted == item.entry.attributes) continue;
    const bool directory = item.entry.IsDirectory();
    const std::string path = items_.SourcePath(item);
    ++fileNumber_;
    ShowCountProgress("Changing Attributes", "Attributes Changed", false);
    if (UntilDone(FailedOperation::kFileChangeAttributes, path,
                  [&] { return operations_.SetAttributes(path, wanted); }) != 0) {
      ++(directory ? counts_.failedChangeDirectories : counts_.failedChangeFiles);
      continue;
    }
    // The listed entry keeps the new attributes, so later steps see them.
    item.entry.attributes = wanted;
    ++(directory ? counts_.directoriesChanged : counts_.filesChanged);
    // Only files add bytes; directories are counted alone.
    if (!directory) counts_.bytesChanged += item.entry.size;
    ++itemsDone_;
    ShowCountProgress("Attributes Changed", "Attributes Changed", false);
  }
  ShowCountProgress(nullptr, "Attributes Changed", true);
  if (counts_.failedChangeDirectories + counts_.failedChangeFiles > 0)
    messages_.push_back(Format("Change Attributes Error: %d DIRs and %d Files", int(counts_.failedChangeDirectories),
                               int(counts_.failedChangeFiles)));
}

// ---- Summary ----

std::string FileActionStep::SummaryLine(FileAction action, const EngineOptions& options,
                                        std::uint64_t directoriesRead) const {
  EngineCounters done;
  done.directoriesRead = directoriesRead;
  std::string operation;
  switch (action) {
    case FileAction::kCopy:
    case FileAction::kMove:
      done.directoriesListed = counts_.directoriesCreated;
      done.filesListed = counts_.filesCopied;
      done.bytesListed = counts_.bytesCopied;
      done.allocatedBytes = counts_.bytesCopiedAllocated;
      operation = action == FileAction::kMove
                      ? std::string(" Moved")
                      : " Copied" + CopySpeedText(BytesPerSecond(counts_.bytesCopied, Seconds()));
      break;
    case FileAction::kDelete:
      done.directoriesListed = counts_.directoriesRemoved;
      done.filesListed = counts_.filesDeleted;
      done.bytesListed = counts_.bytesDeleted;
      done.allocatedBytes = counts_.bytesDeletedAllocated;
      operation = " Deleted";
      break;
    case FileAction::kChangeAttributes:
      done.directoriesListed = counts_.directoriesChanged;
      done.filesListed = counts_.filesChanged;
      // An attribute change allocates nothing new, so the bytes shown are the files' sizes for
      // both figures.
      done.bytesListed = done.allocatedBytes = counts_.bytesChanged;
      operation = " Attributes Changed";
      break;
    case FileAction::kNone: return {};
  }
  if (done.AnythingListed()) return CountsLine(done, options, operation);
  // Nothing was done: say so in the same words rather than "File Not Found".
  std::string line = directoriesRead > 1 ? "Subdirectories: " + GroupedNumber(directoriesRead) + ": " : "";
  return line + "0 Files" + operation + " totaling 0 using 0 bytes.";
}

}  // namespace v2
