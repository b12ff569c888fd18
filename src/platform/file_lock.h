#pragma once
// Exclusive flock(2) locks held while the object lives. The lock belongs to
// the open file, so it ends with the process that holds it: a killed program
// never leaves anything locked behind. Results are 0 or errno; nothing here
// reports through the error reporter.

#include <string>

namespace v2 {

class FileLock {
 public:
  // waitMs for as long as the other holder keeps the lock.
  static constexpr int kWaitAsLongAsHeld = -1;

  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Locks a lock file, created (mode 0600) when missing; a symlink there is
  // refused. While another holder has it, waits at most waitMs: 0 when
  // taken, EWOULDBLOCK when it is still held elsewhere, else the errno of
  // the failure. Another FileLock on the same file, in this process too,
  // counts as another holder.
  int LockFile(const std::string& path, int waitMs = 0);
  // The same on a directory (nothing is created).
  int LockDirectory(const std::string& path, int waitMs = 0);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int Take(int fd, int waitMs);

  int fd_ = -1;
};

// The lock file of a backup root in a directory: "Vellory2Run-", sixteen hex
// digits of a hash of the root's real path (so two spellings of one root
// share a lock), ".lock". No part of the root reaches the name: no root can
// steer the lock file out of the directory.
std::string RootLockPath(const std::string& directory, const std::string& hostRoot);

}  // namespace v2
