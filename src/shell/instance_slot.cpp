/*
 * Claims the first free one of ten named locks and adds 25 to the offset for each lock found
 * taken. If locks 0 and 1 are taken and lock 2 is free, the offset is 50 and Slot is 3.
 */
#include "shell/instance_slot.h"

#include "platform/text.h"

namespace v2 {

std::string InstanceSlot::LockName(std::string_view baseName, int n) {
  return Format("Display Size check for %.*s #%d alreay running", static_cast<int>(baseName.size()), baseName.data(),
                n);
}

int InstanceSlot::Claim(std::string_view baseName) {
  if (claimed_) return offset_;
  claimed_ = true;
  offset_ = 0;
  for (int n = 0; n < kSlots; ++n) {
    if (lock_.Acquire(LockName(baseName, n))) {
      slot_ = n + 1;
      return offset_;
    }
    offset_ += kOffsetStep;
  }
  slot_ = kSlots;
  return offset_;
}

}  // namespace v2
