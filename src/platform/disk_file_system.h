#pragma once
// The file system as it is: each path is reached from the longest folder
// that covers it among the drive roots and the folders a run names, with
// openat2 (RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH) or, on an older kernel,
// one openat(O_NOFOLLOW) per component; the operation itself is an *at call
// on the directory so opened. Such a root folder is opened by walking its
// path from "/", following only links that root or the running user owns.
// During a run each root folder stays open from the first time the run
// reaches it: a disk unmounted meanwhile is never written through its bare
// mount directory, and its path leading elsewhere now (checked at most every
// kRecheckMs, and by LostFolder) fails every further operation below it.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/unique_fd.h"

namespace v2 {

class DiskFileSystem : public FileSystem {
 public:
  static constexpr std::int64_t kRecheckMs = 200;

  explicit DiskFileSystem(std::vector<std::string> roots = {}, std::int64_t recheckMs = kRecheckMs);
  // The drive roots (host paths); not while a run holds folders.
  void SetRoots(std::vector<std::string> roots);

  int OpenDirectory(const std::string& path, UniqueFd& directory) const override;
  int CopyFile(const std::string& from, const std::string& to, const CopyProgress& progress = {},
               std::optional<std::uint32_t> attributes = std::nullopt, MetadataLoss* loss = nullptr) const override;
  int MoveFile(const std::string& from, const std::string& to, const CopyProgress& progress = {},
               bool* movedInPlace = nullptr) const override;
  int DeleteFile(const std::string& path) const override;
  int CreateDirectory(const std::string& path) const override;
  int RemoveDirectory(const std::string& path) const override;
  PathKind KindOf(const std::string& path) const override;
  bool SameFile(const std::string& a, const std::string& b) const override;
  int CopyDirectoryMode(const std::string& from, const std::string& to) const override;
  int CopyDirectoryTime(const std::string& from, const std::string& to) const override;
  int GetAttributes(const std::string& path, std::uint32_t& attributes) const override;
  int SetAttributes(const std::string& path, std::uint32_t attributes) const override;
  int RenameToCase(const std::string& directory, const std::string& name,
                   std::string* previous = nullptr) const override;

  void BeginRun() const override;
  void EndRun() const override;
  int AddRunFolder(const std::string& path) const override;
  std::string LostFolder() const override;

  // Opens a folder (O_PATH) by walking its path from "/", following only
  // links owned by root or the running user (kLinkOnPath for another's).
  static int OpenTrustedFolder(const std::string& path, UniqueFd& folder);

 private:
  // A root folder the run holds open.
  struct Held {
    std::string path;
    UniqueFd fd;
    dev_t device = 0;
    ino_t inode = 0;
    std::atomic<bool> lost{false};
    std::atomic<std::int64_t> checkedMs{0};
  };
  // A path's root folder, open, and the rest of the path below it.
  struct Place {
    UniqueFd owned;  // a root opened for this call alone
    int root = -1;
    std::string below;  // "" for the root itself
  };
  // An entry: its directory opened below the root, and its name.
  struct Entry {
    UniqueFd dir;
    std::string name;
  };

  int Locate(const std::string& path, Place& place) const;
  // Opens `path` itself with `flags`, never through a link.
  int Open(const std::string& path, int flags, UniqueFd& out) const;
  int OpenEntry(const std::string& path, Entry& entry) const;
  // Opens an entry's directory and runs an *At operation on the entry.
  int OnEntry(const std::string& path, int (*operation)(int dir, const std::string& name)) const;
  // Opens two directories and runs an *At operation between them.
  int BetweenDirectories(const std::string& from, const std::string& to, int (*operation)(int fromFd, int toFd)) const;
  // Holds an open root folder for the run (the lock taken).
  int Hold(const std::string& path, UniqueFd fd) const;
  // Whether a held folder still leads where it did; notes it lost if not.
  bool StillThere(Held& held, bool now) const;
  const std::string* RootOf(const std::string& path) const;

  std::vector<std::string> roots_;
  std::int64_t recheckMs_;
  mutable std::mutex mutex_;
  mutable int runDepth_ = 0;
  mutable std::vector<std::unique_ptr<Held>> held_;
};

// Opens `relative` below `root` ("" for root itself), no symlink followed on
// the way or at the end (kLinkOnPath for a link). 0 or the error.
int OpenBeneath(int root, const std::string& relative, int flags, UniqueFd& out);

}  // namespace v2
