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

int HostPathKind(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return S_ISDIR(st.st_mode) ? -1 : 1;
}

namespace {

// rename(2) that never replaces: 0 or errno (EEXIST when `to` is taken).
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse to replace by itself.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

int RenameHostEntry(const std::string& from, const std::string& to) {
  const int err = RenameNoReplace(from, to);
  if (err != EEXIST || !SameHostFile(from, to)) return err;
  // A name of its own beside the entry, short enough for any name.
  const auto slash = from.rfind('/');
  std::string name = from.substr(slash + 1);
  CutToChars(name, 60);
  std::random_device random;
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".v2~%08x", random());
  const std::string temp = from.substr(0, slash + 1) + "." + name + suffix;
  if (const int moved = RenameNoReplace(from, temp); moved != 0) return moved;
  const int renamed = RenameNoReplace(temp, to);
  if (renamed != 0) ::rename(temp.c_str(), from.c_str());  // as it was
  return renamed;
}

int RenameToCase(const std::string& hostDir, const std::string& name, std::string* previous) {
  const int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const std::vector<std::string> names = DirectoryNames(fd);
  ::close(fd);
  if (std::find(names.begin(), names.end(), name) != names.end()) return 0;
  const std::u32string folded = FoldedName(name);
  const auto it =
      std::find_if(names.begin(), names.end(), [&](const std::string& n) { return FoldedName(n) == folded; });
  if (it == names.end()) return ENOENT;
  const std::string base = hostDir == "/" ? std::string() : hostDir;
  const int err = RenameHostEntry(base + "/" + *it, base + "/" + name);
  if (err == 0 && previous != nullptr) *previous = *it;
  return err;
}

int CopyHostDirectoryMode(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (::geteuid() == 0 && ::chown(to.c_str(), st.st_uid, st.st_gid) != 0) return errno;
  // The owner keeps write and search access: the copy must be able to fill it.
  return ::chmod(to.c_str(), (st.st_mode & 07777) | S_IRWXU) == 0 ? 0 : errno;
}

int CopyHostDirectoryTime(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  return ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

}  // namespace v2
