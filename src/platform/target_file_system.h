#pragma once
// What the file system a copy goes to can hold: names, name case, symlinks
// and file sizes. FAT and exFAT (USB sticks, memory cards) forbid some
// names, find names without regard to case, hold no symlinks, and FAT no
// file of 4 GiB or more. A copy that could not be what its source is there
// is refused, named, and never stored as something else (a symlink's
// target in its place, a name cut of its trailing dot, two names folded
// into one).

#include <sys/types.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/volume.h"

namespace v2 {

struct TargetFileSystem {
  std::string name;        // as the mount names it: "vfat", "exfat", "fuse.fusefat", "exfat (fuseblk)"
  bool fatNames = false;   // FAT's forbidden characters, trailing dots and blanks, device names
  bool foldsCase = false;  // "Photos" and "photos" are one name
  bool symlinks = true;
  std::uint64_t maxFileSize = std::numeric_limits<std::uint64_t>::max();
};

// FAT32 holds files up to this size.
inline constexpr std::uint64_t kFatMaxFileSize = 0xFFFFFFFFull;

// The file system of a mount. A FUSE block-device mount ("fuseblk") names no
// file system; its device's boot sector is read when the device can be.
TargetFileSystem FileSystemOfMount(const MountEntry& mount);
// The same from the type name and, for "fuseblk", the first 512 bytes of
// the device (empty when unread).
TargetFileSystem ClassifyFileSystem(std::string_view fsType, std::string_view bootSector = {});

// Whether a name can be an entry's name on the file system.
bool NameFits(const TargetFileSystem& fs, std::string_view name);

// Why an entry cannot be copied there as it is.
enum class NotHeld { kNothing, kName, kSymlink, kSize };
NotHeld WhyNotHeld(const TargetFileSystem& fs, std::string_view name, bool symlink, std::uint64_t size);

// The names of a host directory that a case-folding file system takes for
// another of them: of each set of names equal without regard to case, all
// but the least (byte order), so the same one is always kept.
std::unordered_set<std::string> CaseTwins(const std::string& hostDir);

// The file systems of host paths, found by the device a path lies on; the
// mounts are read once, when first needed.
class FileSystemCatalog {
 public:
  // Nothing when the path cannot be read or no mount is its device's.
  std::optional<TargetFileSystem> Of(const std::string& hostPath);

 private:
  bool read_ = false;
  std::unordered_map<dev_t, TargetFileSystem> byDevice_;
};

}  // namespace v2
