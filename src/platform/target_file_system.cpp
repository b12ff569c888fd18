/*
 * Works out what the file system under a copy's target can hold. FileSystemCatalog::Of finds a
 * path's device and, on first use, fills a map from device to TargetFileSystem. It does this from
 * the mount list through FileSystemOfMount and ClassifyFileSystem, which reads the boot sector for
 * fuseblk mounts. WhyNotHeld checks a single entry against those limits through NameFits, and
 * CaseTwins finds names that a case-folding file system would merge.
 */
#include "platform/target_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/case_lookup.h"
#include "platform/directory_enumerator.h"
#include "platform/text.h"

namespace v2 {

namespace {

TargetFileSystem Fat(std::string name) {
  TargetFileSystem fs;
  fs.name = std::move(name);
  fs.fatNames = fs.foldsCase = true;
  fs.symlinks = false;
  fs.maxFileSize = kFatMaxFileSize;
  return fs;
}

TargetFileSystem ExFat(std::string name) {
  TargetFileSystem fs = Fat(std::move(name));
  // exFAT keeps FAT's naming, case and symlink rules without the size limit.
  fs.maxFileSize = std::numeric_limits<std::uint64_t>::max();
  return fs;
}

bool At(std::string_view sector, std::size_t offset, std::string_view text) {
  // Checks the bounds first, so a short or empty sector matches nothing.
  return sector.size() >= offset + text.size() && sector.substr(offset, text.size()) == text;
}

std::string BootSector(const std::string& device) {
  if (device.empty() || device[0] != '/') return {};
  // NONBLOCK keeps the open from waiting on the device; an unreadable device gives an empty
  // sector, and the mount is then classified as unrestricted.
  const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  std::string sector(512, '\0');
  const ssize_t n = ::pread(fd, sector.data(), sector.size(), 0);
  ::close(fd);
  // A short read keeps what was read; a failed read leaves the sector empty.
  sector.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return sector;
}

// The names Windows keeps for devices, with or without an extension: CON,
// PRN, AUX, NUL, COM and LPT with a digit or a superscript 1, 2 or 3.
bool DeviceName(std::string_view name) {
  // Only the part before the first dot counts: "nul.txt" and "COM1.tar.gz" are device names.
  std::string base(name.substr(0, name.find('.')));
  for (char& c : base) c = ToUpperAscii(c);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  if (!base.starts_with("COM") && !base.starts_with("LPT")) return false;
  const std::string_view number = std::string_view(base).substr(3);
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\u00b9" || number == "\u00b2" ||
         number == "\u00b3";
}

}  // namespace

TargetFileSystem ClassifyFileSystem(std::string_view fsType, std::string_view bootSector) {
  const std::string type(fsType);
  if (fsType == "vfat" || fsType == "msdos" || fsType == "fuse.fusefat" || fsType == "fuse.vfat") return Fat(type);
  if (fsType == "exfat" || fsType == "fuse.exfat") return ExFat(type);
  if (fsType == "fuseblk") {
    // These are the OEM name at byte 3 for exFAT, the FAT32 type label at byte 82, and the
    // FAT12/16 label at byte 54.
    if (At(bootSector, 3, "EXFAT   ")) return ExFat("exfat (fuseblk)");
    if (At(bootSector, 82, "FAT32   ") || At(bootSector, 54, "FAT1")) return Fat("vfat (fuseblk)");
  }
  // Any other type keeps the defaults, which put no limit on names, symlinks or sizes.
  TargetFileSystem fs;
  fs.name = type;
  return fs;
}

TargetFileSystem FileSystemOfMount(const MountEntry& mount) {
  return ClassifyFileSystem(mount.fsType, mount.fsType == "fuseblk" ? BootSector(mount.source) : std::string());
}

bool NameFits(const TargetFileSystem& fs, std::string_view name) {
  if (!fs.fatNames) return true;
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  const bool forbidden = std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos;
  });
  return !forbidden && !DeviceName(name);
}

NotHeld WhyNotHeld(const TargetFileSystem& fs, std::string_view name, bool symlink, std::uint64_t size) {
  // A bad name is reported before a symlink or size reason.
  if (!NameFits(fs, name)) return NotHeld::kName;
  if (symlink) return fs.symlinks ? NotHeld::kNothing : NotHeld::kSymlink;
  // The limit is inclusive: 4 GiB minus one byte fits, 4 GiB does not.
  return size > fs.maxFileSize ? NotHeld::kSize : NotHeld::kNothing;
}

std::unordered_set<std::string> CaseTwins(const std::string& hostDir) {
  std::unordered_set<std::string> twins;
  const int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // An unreadable directory gives no twins.
  if (fd < 0) return twins;
  std::vector<std::string> names = DirectoryNames(fd);
  ::close(fd);
  // After sorting, the first name of each folded group is its byte-least one and is kept; "Photos"
  // and "photos" make "photos" the twin, since 'P' sorts before 'p'.
  std::sort(names.begin(), names.end());
  std::unordered_set<std::u32string> seen;
  for (const std::string& name : names)
    if (!seen.insert(FoldedName(name)).second) twins.insert(name);
  return twins;
}

std::optional<TargetFileSystem> FileSystemCatalog::Of(const std::string& hostPath) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return std::nullopt;
  // Mounts are read only once per catalog, so a mount made later is not seen by this object.
  if (!read_) {
    read_ = true;
    for (const MountEntry& mount : ReadMountInfo()) {
      const dev_t dev = makedev(mount.major, mount.minor);
      // Stacked mounts: the last one listed is the one seen.
      byDevice_.insert_or_assign(dev, FileSystemOfMount(mount));
    }
  }
  const auto it = byDevice_.find(st.st_dev);
  // A device absent from the mount list gives nothing.
  if (it == byDevice_.end()) return std::nullopt;
  return it->second;
}

}  // namespace v2
