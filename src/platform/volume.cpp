/*
 * Reads the mount table from /proc/self/mountinfo and answers questions about the volume that
 * holds a host path: which mount holds it, its drive type code, label and file system, whether its
 * names fold case, its free space, and flushing its cached writes. ParseMountInfo turns each line
 * into a MountEntry with unescaped paths. MountOf picks the longest covering mount point from that
 * list, and QueryVolume, HostFoldsCase and RemovableVolumeMounts all work from it. Labels come
 * first from /dev/disk/by-label, matched by device number. The removable probe is passed in, so
 * DriveTypeOf can run without /sys.
 */
#include "platform/volume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/directory_enumerator.h"

namespace v2 {

namespace {

// mountinfo escapes blanks, tabs, newlines and backslashes as \ooo.
std::string UnescapeOctal(std::string_view s) {
  const auto isOct = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Folds a backslash and three octal digits into one byte. For example, \040 gives
    // (0<<6)|(4<<3)|0 = 32, a blank. A backslash not followed by three octal digits is copied as
    // it is.
    if (s[i] == '\\' && i + 3 < s.size() && isOct(s[i + 1]) && isOct(s[i + 2]) && isOct(s[i + 3])) {
      out.push_back(static_cast<char>(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0')));
      // Together with the loop's own increment, this moves past the backslash and all three
      // digits.
      i += 3;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Splits on runs of blanks, so an empty field is never produced.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    // find returns npos when no blank follows, and min clamps that to the line's end.
    const std::size_t end = std::min(line.find(' ', pos), line.size());
    if (end > pos) fields.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

// Splits a path on '/' and drops empty parts, so "/media//u/" gives "media" and "u".
std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos < path.size()) {
    const std::size_t end = std::min(path.find('/', pos), path.size());
    if (end > pos) parts.push_back(path.substr(pos, end - pos));
    // end + 1 steps over the slash; after the last part, end equals the size and the loop stops.
    pos = end + 1;
  }
  return parts;
}

// True when the path is the mount point itself or lies below it at a component boundary. "/mnt/a"
// covers "/mnt/a/b" but not "/mnt/ab", because the character after the prefix must be a slash.
bool Covers(std::string_view mountPoint, std::string_view path) {
  if (mountPoint == "/") return !path.empty() && path[0] == '/';
  return path.substr(0, mountPoint.size()) == mountPoint &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The mount directory's own name for volumes under /media, /run/media, /mnt.
std::string MountDirectoryLabel(const std::string& mountPoint) {
  // Only a path that is itself a whole media prefix qualifies. "/media/u/Stick" yields "Stick",
  // while "/media/u/Stick/sub" differs from its prefix and yields nothing.
  if (MediaMountPoint(mountPoint) != mountPoint) return {};
  return mountPoint.substr(mountPoint.rfind('/') + 1);
}

// udev writes blanks and other bytes of a label as \xHH.
std::string UnescapeUdev(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
      const std::string hex(s.substr(i + 2, 2));
      char* end = nullptr;
      const long v = std::strtol(hex.c_str(), &end, 16);
      // strtol must consume both hex characters; otherwise the backslash is kept as text and
      // scanning goes on from the next character.
      if (end == hex.c_str() + 2) {
        out.push_back(static_cast<char>(v));
        // With the loop's increment, this passes the backslash, the x and both digits.
        i += 3;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::string ByLabel(unsigned major, unsigned minor) {
  // Major 0 marks a mount with no block device behind it, so no by-label entry can match.
  if (major == 0) return {};
  const char* dir = "/dev/disk/by-label";
  DIR* d = ::opendir(dir);
  if (d == nullptr) return {};
  std::string label;
  while (const dirent* e = ::readdir(d)) {
    // Skips "." and ".." and any hidden entries.
    if (e->d_name[0] == '.') continue;
    struct stat st {};
    // Flag 0 follows the by-label symlink, so the stat describes the device node it points at.
    if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISBLK(st.st_mode) && ::major(st.st_rdev) == major &&
        ::minor(st.st_rdev) == minor) {
      label = UnescapeUdev(e->d_name);
      break;
    }
  }
  ::closedir(d);
  return label;
}

bool ReadFlag(const std::string& path) {
  std::ifstream in(path);
  int v = 0;
  // True only when the file's first number is exactly 1; a missing or unreadable file counts as
  // false.
  return (in >> v) && v == 1;
}

}  // namespace

std::string MediaMountPoint(std::string_view path) {
  const auto parts = Components(path);
  std::size_t depth = 0;
  // Depth counts the path parts to keep. For example, "/run/media/u/Stick/dir" gives depth 4 and
  // the prefix "/run/media/u/Stick". Too few parts leave depth 0 and an empty result.
  if (parts.size() >= 3 && parts[0] == "media")
    depth = 3;
  else if (parts.size() >= 4 && parts[0] == "run" && parts[1] == "media")
    depth = 4;
  else if (parts.size() >= 2 && parts[0] == "mnt")
    depth = 2;
  std::string prefix;
  for (std::size_t i = 0; i < depth; ++i) prefix += "/" + std::string(parts[i]);
  return prefix;
}

bool IsMountPoint(const std::string& path) {
  struct stat here {
  }, parent{};
  if (::stat(path.c_str(), &here) != 0 || !S_ISDIR(here.st_mode)) return false;
  if (::stat((path + "/..").c_str(), &parent) != 0) return false;
  // On another device than its parent, the directory starts a mount. At "/" the parent entry is
  // the directory itself, so equal inode numbers mark the root too.
  return here.st_dev != parent.st_dev || here.st_ino == parent.st_ino;
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const auto f = Fields(text.substr(pos, end - pos));
    // Advancing past the newline first lets each continue below go on to the next line.
    pos = end + 1;
    // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
    const auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
    // Needs the six fixed fields, the separator, and at least fstype and source after it. The
    // optional fields vary in number, so the separator is searched for rather than counted.
    if (f.size() < 6 || dash == f.end() || dash - f.begin() < 6 || f.end() - dash < 3) continue;
    MountEntry m;
    const std::string dev(f[2]);
    if (std::sscanf(dev.c_str(), "%u:%u", &m.major, &m.minor) != 2) continue;
    m.root = UnescapeOctal(f[3]);
    m.mountPoint = UnescapeOctal(f[4]);
    m.fsType = UnescapeOctal(*(dash + 1));
    m.source = UnescapeOctal(*(dash + 2));
    mounts.push_back(std::move(m));
  }
  return mounts;
}

std::vector<MountEntry> ReadMountInfo() {
  std::ifstream in("/proc/self/mountinfo");
  std::stringstream text;
  text << in.rdbuf();
  return ParseMountInfo(text.str());
}

const MountEntry* MountOf(const std::vector<MountEntry>& mounts, std::string_view hostPath) {
  const MountEntry* best = nullptr;
  for (const MountEntry& m : mounts)
    if (Covers(m.mountPoint, hostPath) && (best == nullptr || m.mountPoint.size() >= best->mountPoint.size()))
      best = &m;
  return best;
}

std::vector<std::string> RemovableVolumeMounts(const std::vector<MountEntry>& mounts) {
  std::vector<std::string> points;
  for (const MountEntry& m : mounts)
    if (!MountDirectoryLabel(m.mountPoint).empty()) points.push_back(m.mountPoint);
  std::sort(points.begin(), points.end());
  // Sorting first lets unique drop repeated mount points.
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

bool SysfsRemovable(unsigned major, unsigned minor) {
  if (major == 0) return false;
  const std::string dev = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
  char* real = ::realpath(dev.c_str(), nullptr);
  if (real == nullptr) return false;
  const std::string path = real;
  std::free(real);
  // The sysfs entry is a link into the device tree. A resolved path through a USB bus counts as
  // removable whatever its flag says.
  if (path.find("/usb") != std::string::npos) return true;
  // A partition carries no flag of its own; its disk is the parent directory.
  return ReadFlag(path + "/removable") || ReadFlag(path + "/../removable");
}

int DriveTypeOf(const MountEntry& mount, const RemovableProbe& removable) {
  std::string_view fs = mount.fsType;
  // "fuse.sshfs" is matched as "sshfs"; "fuseblk" has no dot and stays as it is.
  if (fs.substr(0, 5) == "fuse.") fs.remove_prefix(5);
  static constexpr std::string_view kRemote[] = {"nfs", "nfs4", "cifs", "smb3",      "smbfs", "sshfs",
                                                 "9p",  "afs",  "ceph", "glusterfs", "davfs", "rclone"};
  static constexpr std::string_view kOptical[] = {"iso9660", "udf"};
  static constexpr std::string_view kRam[] = {"tmpfs", "ramfs"};
  const auto in = [&](const auto& list) { return std::find(std::begin(list), std::end(list), fs) != std::end(list); };
  if (in(kRemote)) return kDriveRemote;
  if (in(kOptical)) return kDriveCdRom;
  if (in(kRam)) return kDriveRamDisk;
  // The type lists are checked before the probe, so those mounts never reach /sys. An empty probe
  // yields fixed.
  if (removable && removable(mount.major, mount.minor)) return kDriveRemovable;
  return kDriveFixed;
}

std::optional<VolumeInfo> QueryVolume(const std::string& hostRoot, const std::vector<MountEntry>& mounts,
                                      const RemovableProbe& removable) {
  struct stat st {};
  if (::stat(hostRoot.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  // Resolves symlinks so the real path is compared with mount points; when realpath fails, the
  // given path is used.
  char* real = ::realpath(hostRoot.c_str(), nullptr);
  const std::string path = real != nullptr ? real : hostRoot;
  std::free(real);
  const MountEntry* mount = MountOf(mounts, path);
  if (mount == nullptr) return std::nullopt;
  VolumeInfo info;
  info.fileSystem = mount->fsType;
  info.driveType = DriveTypeOf(*mount, removable);
  info.label = ByLabel(mount->major, mount->minor);
  if (info.label.empty()) info.label = MountDirectoryLabel(mount->mountPoint);
  return info;
}

bool FoldsCaseByType(std::string_view fsType) {
  static constexpr std::string_view kFolding[] = {"vfat", "msdos", "exfat", "ntfs",    "ntfs3",       "fuseblk",
                                                  "cifs", "smb3",  "smbfs", "hfsplus", "fuse.fusefat"};
  // Exact match only: no fuse. prefix is stripped here, so FUSE types are listed in full.
  return std::find(std::begin(kFolding), std::end(kFolding), fsType) != std::end(kFolding);
}

namespace {

// The name with its ASCII letters in the other case; empty when it has none.
std::string SwappedCase(std::string_view name) {
  std::string swapped(name);
  bool any = false;
  for (char& c : swapped) {
    // Only ASCII letters change; bytes of multibyte UTF-8 characters are outside both ranges and
    // stay.
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
      any = true;
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
      any = true;
    }
  }
  return any ? swapped : std::string();
}

// 1: a name of the directory is found again under its other case, which the
// directory does not list; 0: it is not, or the directory lists both;
// -1: no name to tell by. Inode numbers cannot tell: a FUSE file system
// may give each spelling its own. Only names on the device `dev` count (a
// mount point below belongs to another file system).
int ProbeNames(int dirFd, dev_t dev, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::string swapped = SwappedCase(name);
    struct stat st {};
    // Skips names with no letters, names that cannot be stat'ed, and names on another device. Only
    // the first usable name decides.
    if (swapped.empty() || ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != dev) continue;
    // A missing other spelling (ENOENT) shows lookups are exact; any other error decides nothing.
    if (::fstatat(dirFd, swapped.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : -1;
    // The other spelling resolved. If the directory also lists it, it is a real second entry, not
    // the same one found again.
    return std::find(names.begin(), names.end(), swapped) == names.end() ? 1 : 0;
  }
  return -1;
}

}  // namespace

bool HostFoldsCase(const std::string& hostDir) {
  int found = -1;
  const int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat own {};
  if (fd >= 0 && ::fstat(fd, &own) == 0) {
    found = ProbeNames(fd, own.st_dev, DirectoryNames(fd));
    const auto slash = hostDir.find_last_of('/');
    // The parent is tried only when the entries decided nothing and the path has a component after
    // its last slash; a path ending in '/' has none.
    if (found < 0 && slash != std::string::npos && slash + 1 < hostDir.size()) {
      // The directory's own name, looked up in its parent on the same file system.
      const std::string parent = slash == 0 ? std::string("/") : hostDir.substr(0, slash);
      const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (parentFd >= 0) {
        std::vector<std::string> names = DirectoryNames(parentFd);
        const std::string self = hostDir.substr(slash + 1);
        // Moves the directory's own name to the front so it is probed first, with its siblings
        // kept as later fallbacks.
        std::stable_partition(names.begin(), names.end(), [&](const std::string& n) { return n == self; });
        found = ProbeNames(parentFd, own.st_dev, names);
        ::close(parentFd);
      }
    }
  }
  if (fd >= 0) ::close(fd);
  // With no probe result, the type of the mount holding the resolved path decides; no mount gives
  // false.
  if (found >= 0) return found == 1;
  char* real = ::realpath(hostDir.c_str(), nullptr);
  const std::string path = real != nullptr ? real : hostDir;
  std::free(real);
  const std::vector<MountEntry> mounts = ReadMountInfo();
  const MountEntry* mount = MountOf(mounts, path);
  return mount != nullptr && FoldsCaseByType(mount->fsType);
}

std::optional<DiskSpace> QueryDiskSpace(const std::string& hostPath, int* error) {
  struct statvfs vfs {};
  if (::statvfs(hostPath.c_str(), &vfs) != 0) {
    if (error != nullptr) *error = errno;
    return std::nullopt;
  }
  DiskSpace space;
  // f_frsize is the unit of the block counts; f_bsize stands in when it is 0, and 1 when both are.
  // For example, 4096-byte units and 10 available blocks give 40960 free bytes.
  const std::uint64_t unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  space.allocationUnit = unit != 0 ? unit : 1;
  // f_bavail leaves out the blocks reserved for root; f_bfree below includes them.
  space.freeBytes = static_cast<std::uint64_t>(vfs.f_bavail) * space.allocationUnit;
  space.totalBytes = static_cast<std::uint64_t>(vfs.f_blocks) * space.allocationUnit;
  space.totalFreeBytes = static_cast<std::uint64_t>(vfs.f_bfree) * space.allocationUnit;
  return space;
}

int SyncVolume(const std::string& hostPath) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  // syncfs flushes the whole file system of the open file, and errno is read before close can
  // change it.
  const int err = ::syncfs(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

}  // namespace v2
