#pragma once
// Volumes behind the drive letters: mounts from /proc/self/mountinfo, the
// Windows drive type code, label and file system name, free space, and
// flushing a volume's writes to its disk.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace v2 {

struct MountEntry {
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;        // the mounted part of its file system
  std::string mountPoint;  // unescaped
  std::string fsType;
  std::string source;  // unescaped ("/dev/sdb1", "server:/export", "tmpfs")
};

// Parses the text of /proc/self/mountinfo; malformed lines are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);
// The mounts of this process (empty when /proc cannot be read).
std::vector<MountEntry> ReadMountInfo();

// The mount holding a host path: the longest mount point that is a prefix of
// it (the last one listed when mounts are stacked). Nullptr when none.
const MountEntry* MountOf(const std::vector<MountEntry>& mounts, std::string_view hostPath);

// The mount points that get drive letters of their own: /media/*/*,
// /run/media/*/* and /mnt/*, in order of mount path.
std::vector<std::string> RemovableVolumeMounts(const std::vector<MountEntry>& mounts);

// The /media/<user>/<name>, /run/media/<user>/<name> or /mnt/<name> part of
// a host path; empty for paths outside them.
std::string MediaMountPoint(std::string_view path);
// True when a directory is the root of a mounted file system.
bool IsMountPoint(const std::string& path);

// Drive type codes, the values Windows gives.
enum DriveTypeCode : int {
  kDriveUnknown = 0,
  kDriveNoRootDir = 1,
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveRemote = 4,
  kDriveCdRom = 5,
  kDriveRamDisk = 6,
};

// Answers whether the block device major:minor is removable (USB or a
// "removable" flag); the real one asks /sys.
using RemovableProbe = std::function<bool(unsigned major, unsigned minor)>;
bool SysfsRemovable(unsigned major, unsigned minor);

int DriveTypeOf(const MountEntry& mount, const RemovableProbe& removable = SysfsRemovable);

struct VolumeInfo {
  std::string label;       // may be empty
  std::string fileSystem;  // "ext4", "vfat", "nfs4", ...
  int driveType = kDriveUnknown;
};

// Volume information of a drive root, or nothing when the root is missing or
// no mount holds it (the drive then is not listed). The label is the one in
// /dev/disk/by-label, else the mount directory's name for volumes mounted
// under /media, /run/media or /mnt.
std::optional<VolumeInfo> QueryVolume(const std::string& hostRoot, const std::vector<MountEntry>& mounts,
                                      const RemovableProbe& removable = SysfsRemovable);

struct DiskSpace {
  std::uint64_t allocationUnit = 1;  // bytes, at least 1
  std::uint64_t freeBytes = 0;       // available to this user
  std::uint64_t totalBytes = 0;
  std::uint64_t totalFreeBytes = 0;  // including the reserve of root
};

// A size rounded up to whole allocation units; sizes on volumes with units
// above 32 KiB (or unknown, 0 or 1) are taken as they are.
inline std::uint64_t RoundedToUnit(std::uint64_t size, std::uint64_t unit) {
  if (unit <= 1 || unit > 32768) return size;
  return (size + unit - 1) / unit * unit;
}

// Whether a file system type finds names without regard to case.
bool FoldsCaseByType(std::string_view fsType);

// Whether the file system holding a directory finds names without regard to
// case (vfat, exfat, ntfs, cifs, an ext4 directory with casefold): a name
// looked up in another case leads to the very same entry. Probed on an entry
// of the directory, else on the directory's own name in its parent on the
// same file system; with nothing to probe, the mount's type decides.
bool HostFoldsCase(const std::string& hostDir);

// statvfs of a host path; errno on failure.
std::optional<DiskSpace> QueryDiskSpace(const std::string& hostPath, int* error = nullptr);

// Writes everything cached for the file system that holds a host path to
// its disk (syncfs), so a power cut loses nothing written before. 0, or the
// errno of the failure (a write error of the cached data shows here too).
int SyncVolume(const std::string& hostPath);

}  // namespace v2
