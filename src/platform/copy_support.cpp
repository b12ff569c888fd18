#include "platform/copy_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/case_lookup.h"
#include "platform/directory_enumerator.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

namespace v2 {

bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  // b first: a copy's target is usually still missing.
  if (::lstat(b.c_str(), &sb) != 0 || ::lstat(a.c_str(), &sa) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool SameHostDirectory(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// rename(2) within one directory that never replaces: 0 or errno (EEXIST
// when `to` is taken).
int RenameNoReplace(int dir, const std::string& from, const std::string& to) {
  if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse to replace by itself.
  struct stat st {};
  if (::fstatat(dir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return ::renameat(dir, from.c_str(), dir, to.c_str()) == 0 ? 0 : errno;
}

bool SameEntry(int dir, const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::fstatat(dir, b.c_str(), &sb, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::fstatat(dir, a.c_str(), &sa, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Renames an entry of a directory to a name that may differ from its own in
// case only, never replacing another entry (EEXIST). On a file system that
// ignores case the new name finds the old entry itself; it then goes by way
// of a temporary name beside it.
int RenameEntryAt(int dir, const std::string& from, const std::string& to) {
  const int err = RenameNoReplace(dir, from, to);
  if (err != EEXIST || !SameEntry(dir, from, to)) return err;
  // A name of its own beside the entry, short enough for any name.
  std::string name = from;
  CutToChars(name, 60);
  std::random_device random;
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".v2~%08x", random());
  const std::string temp = "." + name + suffix;
  if (const int moved = RenameNoReplace(dir, from, temp); moved != 0) return moved;
  const int renamed = RenameNoReplace(dir, temp, to);
  if (renamed != 0) ::renameat(dir, temp.c_str(), dir, from.c_str());  // as it was
  return renamed;
}

// Opens a host path as the descriptor the *At calls take.
UniqueFd OpenHostPath(const std::string& path, int flags) {
  return UniqueFd(::open(path.c_str(), O_PATH | O_CLOEXEC | flags));
}

}  // namespace

int RenameHostEntry(const std::string& from, const std::string& to) {
  const auto slash = from.rfind('/');
  const auto toSlash = to.rfind('/');
  if (slash == std::string::npos || toSlash == std::string::npos || from.compare(0, slash, to, 0, toSlash) != 0)
    return EXDEV;  // only within one directory
  const UniqueFd dir(::open(slash == 0 ? "/" : from.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return errno;
  return RenameEntryAt(dir.get(), from.substr(slash + 1), to.substr(toSlash + 1));
}

int RenameToCaseAt(int dirFd, const std::string& name, std::string* previous) {
  const UniqueFd reading(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!reading.valid()) return errno;
  const std::vector<std::string> names = DirectoryNames(reading.get());
  if (std::find(names.begin(), names.end(), name) != names.end()) return 0;
  const std::u32string folded = FoldedName(name);
  const auto it =
      std::find_if(names.begin(), names.end(), [&](const std::string& n) { return FoldedName(n) == folded; });
  if (it == names.end()) return ENOENT;
  const int err = RenameEntryAt(dirFd, *it, name);
  if (err == 0 && previous != nullptr) *previous = *it;
  return err;
}

int RenameToCase(const std::string& hostDir, const std::string& name, std::string* previous) {
  const UniqueFd dir(::open(hostDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return errno;
  return RenameToCaseAt(dir.get(), name, previous);
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int CopyDirectoryModeAt(int fromFd, int toFd) {
  struct stat st {};
  if (::fstat(fromFd, &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  struct stat target {};
  if (::fstat(toFd, &target) != 0) return errno;
  if (!S_ISDIR(target.st_mode)) return ENOTDIR;
  if (::geteuid() == 0 && ::fchownat(toFd, "", st.st_uid, st.st_gid, AT_EMPTY_PATH) != 0) return errno;
  // The owner keeps write and search access: the copy must be able to fill
  // it. The descriptor's own entry in /proc is the directory it was opened
  // on, wherever that is now.
  return ::chmod(DescriptorPath(toFd).c_str(), (st.st_mode & 07777) | S_IRWXU) == 0 ? 0 : errno;
}

int CopyDirectoryTimeAt(int fromFd, int toFd) {
  struct stat st {};
  if (::fstat(fromFd, &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  return ::utimensat(AT_FDCWD, DescriptorPath(toFd).c_str(), times, 0) == 0 ? 0 : errno;
}

namespace {

// Opens two host paths (the second never through a link) and runs an *At
// operation between them.
int BetweenHostDirectories(const std::string& from, const std::string& to, int (*operation)(int fromFd, int toFd)) {
  const UniqueFd source = OpenHostPath(from, 0);
  if (!source.valid()) return errno;
  const UniqueFd target = OpenHostPath(to, O_NOFOLLOW);
  if (!target.valid()) return errno;
  return operation(source.get(), target.get());
}

}  // namespace

int CopyHostDirectoryMode(const std::string& from, const std::string& to) {
  return BetweenHostDirectories(from, to, CopyDirectoryModeAt);
}

int CopyHostDirectoryTime(const std::string& from, const std::string& to) {
  return BetweenHostDirectories(from, to, CopyDirectoryTimeAt);
}

}  // namespace v2
