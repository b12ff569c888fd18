#pragma once
// What a copy's target could not hold of a file beyond its data: a FAT or
// exFAT stick keeps no permissions, owner or extended attributes and times
// only to the second or two. Such a copy is kept; the loss is counted per
// kind and told once per run. Copies on worker threads add to one tally.

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace v2 {

enum class LostMetadata { kPermissions, kOwner, kTimes, kAttributes };
inline constexpr std::size_t kLostMetadataKinds = 4;

class MetadataLoss {
 public:
  void Add(LostMetadata kind) { counts_[Index(kind)].fetch_add(1, std::memory_order_relaxed); }
  std::uint64_t Count(LostMetadata kind) const { return counts_[Index(kind)].load(std::memory_order_relaxed); }
  bool Any() const;

 private:
  static std::size_t Index(LostMetadata kind) { return static_cast<std::size_t>(kind); }
  std::array<std::atomic<std::uint64_t>, kLostMetadataKinds> counts_{};
};

// True for the errors by which a file system refuses to hold a permission,
// an owner, a time or an extended attribute on a file the program itself
// just made: vfat's EPERM, a FUSE file system's ENOSYS, EOPNOTSUPP.
bool TargetCannotHold(int err);

// Counts what a copy lacks: `wanted` is the source's status, `kept` the
// copy's as the file system has it, `mode` the permissions asked for,
// `ownerAsked` whether the owner was to be set (as root).
void NoteLostMetadata(const struct stat& wanted, mode_t mode, bool ownerAsked, const struct stat& kept,
                      MetadataLoss& loss);

}  // namespace v2
