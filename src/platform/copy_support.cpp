#include "platform/copy_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace v2 {

bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  // b first: a copy's target is usually still missing.
  if (::lstat(b.c_str(), &sb) != 0 || ::lstat(a.c_str(), &sa) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool SameHostDirectory(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int HostPathKind(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return S_ISDIR(st.st_mode) ? -1 : 1;
}

int CopyHostDirectoryMode(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (::geteuid() == 0 && ::chown(to.c_str(), st.st_uid, st.st_gid) != 0) return errno;
  // The owner keeps write and search access: the copy must be able to fill it.
  return ::chmod(to.c_str(), (st.st_mode & 07777) | S_IRWXU) == 0 ? 0 : errno;
}

}  // namespace v2
