#pragma once
// Where a run's file work meets the disk. Every operation takes host paths
// and reaches them from the drive root (or a folder a control line names)
// that covers them, with no symbolic link followed below it: a folder of
// the backup swapped for a link during a run is refused, never written
// through. Each returns 0 or an errno value, or one of the codes below, and
// reports nothing itself. Safe to call from several threads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/copy_progress.h"
#include "platform/metadata_loss.h"
#include "platform/path_kind.h"
#include "platform/unique_fd.h"

namespace v2 {

// A folder on the way to the entry is a symbolic link: not followed.
inline constexpr int kLinkOnPath = -20;
// The folder a run began on is gone, or another disk is mounted there now.
inline constexpr int kDiskChanged = -21;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A directory opened for reading its entries.
  virtual int OpenDirectory(const std::string& path, UniqueFd& directory) const = 0;

  // What the target could not hold of the file's metadata goes to `loss`.
  virtual int CopyFile(const std::string& from, const std::string& to, const CopyProgress& progress = {},
                       std::optional<std::uint32_t> attributes = std::nullopt, MetadataLoss* loss = nullptr) const = 0;
  virtual int MoveFile(const std::string& from, const std::string& to, const CopyProgress& progress = {},
                       bool* movedInPlace = nullptr) const = 0;
  virtual int DeleteFile(const std::string& path) const = 0;
  virtual int CreateDirectory(const std::string& path) const = 0;
  virtual int RemoveDirectory(const std::string& path) const = 0;
  // What the path names, a symlink not followed (it counts as a file);
  // kMissing also when it cannot be reached.
  virtual PathKind KindOf(const std::string& path) const = 0;
  // Whether two paths name the same file or directory.
  virtual bool SameFile(const std::string& a, const std::string& b) const = 0;
  // A directory's permission bits (owner, as root) and its modification time
  // given to another directory.
  virtual int CopyDirectoryMode(const std::string& from, const std::string& to) const = 0;
  virtual int CopyDirectoryTime(const std::string& from, const std::string& to) const = 0;
  virtual int GetAttributes(const std::string& path, std::uint32_t& attributes) const = 0;
  virtual int SetAttributes(const std::string& path, std::uint32_t attributes) const = 0;
  // See RenameToCase (copy_support.h).
  virtual int RenameToCase(const std::string& directory, const std::string& name,
                           std::string* previous = nullptr) const = 0;

  // A run holds the folders it reaches from the first time it reaches them
  // until it ends: the same disk throughout, a device change noticed. Runs
  // nest (a backup run and its engine runs).
  virtual void BeginRun() const = 0;
  virtual void EndRun() const = 0;
  // A folder the run names (a source or backup folder of a control line)
  // taken as a root of its own: symlinks on its way are followed once, now,
  // when root or the running user owns them. 0 or errno.
  virtual int AddRunFolder(const std::string& path) const = 0;
  // The first folder the run holds that is gone or on another disk now
  // (looked at afresh); empty when none is.
  virtual std::string LostFolder() const = 0;
};

// A run of the disk for as long as it lives.
class DiskRun {
 public:
  explicit DiskRun(std::shared_ptr<const FileSystem> disk) : disk_(std::move(disk)) { disk_->BeginRun(); }
  ~DiskRun() { disk_->EndRun(); }
  DiskRun(const DiskRun&) = delete;
  DiskRun& operator=(const DiskRun&) = delete;

 private:
  std::shared_ptr<const FileSystem> disk_;
};

}  // namespace v2
