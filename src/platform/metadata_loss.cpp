#include "platform/metadata_loss.h"

#include <cerrno>

namespace v2 {

bool MetadataLoss::Any() const {
  for (const auto& count : counts_)
    if (count.load(std::memory_order_relaxed) != 0) return true;
  return false;
}

// ENOTSUP is EOPNOTSUPP on Linux.
bool TargetCannotHold(int err) { return err == EPERM || err == ENOSYS || err == EOPNOTSUPP; }

void NoteLostMetadata(const struct stat& wanted, mode_t mode, bool ownerAsked, const struct stat& kept,
                      MetadataLoss& loss) {
  // Some FUSE file systems take a chmod without a word and keep nothing.
  if ((kept.st_mode & 07777) != (mode & 07777)) loss.Add(LostMetadata::kPermissions);
  if (ownerAsked && (kept.st_uid != wanted.st_uid || kept.st_gid != wanted.st_gid)) loss.Add(LostMetadata::kOwner);
  if (kept.st_mtim.tv_sec != wanted.st_mtim.tv_sec || kept.st_mtim.tv_nsec != wanted.st_mtim.tv_nsec)
    loss.Add(LostMetadata::kTimes);
}

}  // namespace v2
