#pragma once
// The instance slot: each running copy of the program takes the first free
// of ten named locks and shifts its remembered window positions by 25 pixels
// for every slot it found taken, so copies started together do not cover one
// another. No copy is refused: the eleventh shares the offset 250.

#include <string>
#include <string_view>

#include "platform/process.h"

namespace v2 {

class InstanceSlot {
 public:
  static constexpr int kSlots = 10;
  static constexpr int kOffsetStep = 25;

  // The lock name of slot n for an executable's base name.
  static std::string LockName(std::string_view baseName, int n);

  // Takes the first free slot (once; later calls change nothing). Returns the offset.
  int Claim(std::string_view baseName);
  bool Claimed() const { return claimed_; }
  // 0 until claimed; then the slot taken + 1, or 10 when every slot was taken.
  int Slot() const { return slot_; }
  int Offset() const { return offset_; }
  bool HoldsLock() const { return lock_.Held(); }

 private:
  InstanceLock lock_;
  bool claimed_ = false;
  int slot_ = 0;
  int offset_ = 0;
};

}  // namespace v2
