/*
 * Takes exclusive flock locks on files or directories, either blocking until they are free or
 * polling every 50 ms up to a limit. The descriptor stays open for as long as the FileLock holds
 * the lock. RootLockPath names a backup root's lock file after a hash of the root's resolved path.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace v2 {

namespace {

constexpr int kPollStepMs = 50;

void PauseMs(int ms) {
  const struct timespec pause = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  ::nanosleep(&pause, nullptr);  // a signal may end it early: the caller tries again
}

// FNV-1a: the same name in every build and every process, unlike std::hash.
std::uint64_t NameHash(const std::string& text) {
  // The 64-bit FNV offset basis and prime.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

// Releasing first means a failed call leaves the object holding nothing.
int FileLock::LockFile(const std::string& path, int waitMs) {
  Release();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  return fd < 0 ? errno : Take(fd, waitMs);
}

int FileLock::LockDirectory(const std::string& path, int waitMs) {
  Release();
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? errno : Take(fd, waitMs);
}

int FileLock::Take(int fd, int waitMs) {
  int err = 0;
  if (waitMs < 0) {
    // A blocking wait is retried after interruption by a signal.
    while ((err = ::flock(fd, LOCK_EX) == 0 ? 0 : errno) == EINTR) {
    }
  } else {
    for (int waited = 0;;) {
      err = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
      if (err == EINTR) continue;
      // waited counts only sleep time: waitMs 120 tries at 0, 50, 100 and 120 ms, then returns
      // EWOULDBLOCK; waitMs 0 tries once.
      if (err != EWOULDBLOCK || waited >= waitMs) break;
      const int step = std::min(kPollStepMs, waitMs - waited);
      PauseMs(step);
      waited += step;
    }
  }
  if (err != 0) {
    ::close(fd);
    return err;
  }
  fd_ = fd;
  return 0;
}

void FileLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock; the file stays for the next taker
  fd_ = -1;
}

std::string RootLockPath(const std::string& directory, const std::string& hostRoot) {
  std::string root = hostRoot;
  // realpath resolves links and dots; when it fails, only trailing slashes are dropped, so
  // "/data/" and "/data" still share a name.
  if (char* real = ::realpath(hostRoot.c_str(), nullptr)) {
    root = real;
    std::free(real);
  } else {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
  }
  char name[40];
  std::snprintf(name, sizeof name, "Vellory2Run-%016llx.lock", static_cast<unsigned long long>(NameHash(root)));
  return directory + "/" + name;
}

}  // namespace v2
