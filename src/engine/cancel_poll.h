#pragma once
// The cancel test of a long engine loop. Every `pumpEvery` polls the user
// interface breathes first, so a Cancel pressed meanwhile is seen at that
// very poll. Once cancelled it stays cancelled.

#include "services/user_interface.h"

namespace v2 {

class CancelPoll {
 public:
  // pumpEvery: a power of two.
  CancelPoll(UserInterface& ui, unsigned pumpEvery) : ui_(ui), mask_(pumpEvery - 1) {}

  bool operator()() {
    if ((++polls_ & mask_) == 0) ui_.PumpMessages(10);
    if (!cancelled_ && ui_.PollCancel()) cancelled_ = true;
    return cancelled_;
  }
  bool Cancelled() const { return cancelled_; }
  // Whether the next poll lets the user interface breathe.
  bool PumpsNext() const { return ((polls_ + 1) & mask_) == 0; }
  // The user chose Abort or Cancel in a box.
  void Cancel() { cancelled_ = true; }

 private:
  UserInterface& ui_;
  unsigned mask_;
  unsigned polls_ = 0;
  bool cancelled_ = false;
};

}  // namespace v2
