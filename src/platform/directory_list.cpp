#include "platform/directory_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <string_view>

#include "platform/unique_fd.h"

namespace v2 {

namespace {

// File systems the kernel makes up; their mounts hold no one's data.
bool VirtualFileSystem(long type) {
  switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case TMPFS_MAGIC:  // /run, /dev (devtmpfs), /dev/shm
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case SECURITYFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case 0x19800202:  // mqueue
    case HUGETLBFS_MAGIC:
    case EFIVARFS_MAGIC:
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
      return true;
    default: return false;
  }
}

}  // namespace

std::vector<Subdirectory> ListSubdirectories(const std::string& hostDir) {
  std::vector<Subdirectory> found;
  DIR* dir = ::opendir(hostDir.c_str());
  if (dir == nullptr) return found;
  const int dirFd = ::dirfd(dir);
  struct stat self {};
  const bool selfKnown = ::fstat(dirFd, &self) == 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || name.find('\\') != std::string_view::npos) continue;
    if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (::faccessat(dirFd, entry->d_name, R_OK | X_OK, 0) != 0) continue;
    // Only a mount point (another device than its parent) is looked at: a
    // folder of the drive itself stays whatever its file system.
    if (selfKnown && st.st_dev != self.st_dev) {
      UniqueFd sub(::openat(dirFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      struct statfs fs {};
      if (sub.valid() && ::fstatfs(sub.get(), &fs) == 0 && VirtualFileSystem(static_cast<long>(fs.f_type))) continue;
    }
    found.push_back({std::string(name), st.st_nlink != 2});
  }
  ::closedir(dir);
  return found;
}

}  // namespace v2
