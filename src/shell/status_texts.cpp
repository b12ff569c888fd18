/*
 * Keeps the status text and its busy dots without any toolkit. busyCount_ nests BeginBusy/EndBusy
 * pairs, and SetCurrent stores the cut text. Redisplay rebuilds displayed_ from current_, plus
 * dots_ dots while busy. Every step that changes the text, the busy state or the dots ends in
 * Redisplay, so displayed_ follows all three.
 */
#include "shell/status_texts.h"

#include "platform/text.h"

namespace v2 {

bool StatusTexts::BeginBusy() {
  // A zero or negative count counts as not busy; entering sets it to exactly 1.
  const bool entered = busyCount_ <= 0;
  busyCount_ = entered ? 1 : busyCount_ + 1;
  if (entered) Redisplay();
  return entered;
}

bool StatusTexts::EndBusy(bool* left) {
  const bool wasBusy = busyCount_ >= 1;
  // The count never drops below zero; surplus EndBusy calls leave it at 0 and do not redisplay.
  busyCount_ = wasBusy ? busyCount_ - 1 : 0;
  const bool leaving = wasBusy && busyCount_ == 0;
  if (leaving) Redisplay();
  if (left != nullptr) *left = leaving;
  return busyCount_ > 0;
}

void StatusTexts::SetCurrent(std::string_view text) {
  current_ = std::string(text);
  // One place of the capacity is kept for the terminator, so at most 299 characters.
  CutToChars(current_, kTextCapacity - 1);
  Redisplay();
}

bool StatusTexts::SetBusyText(std::string_view text) {
  const bool first = !waitCursor_;
  waitCursor_ = true;
  previous_ = current_;
  SetCurrent(text);
  return first;
}

bool StatusTexts::SetDoneText(std::string_view text) {
  const bool restore = waitCursor_;
  waitCursor_ = false;
  previous_.clear();
  SetCurrent(text);
  return restore;
}

void StatusTexts::SetStatusText(std::string_view text) {
  if (!Busy()) SetCurrent(text);
}

bool StatusTexts::StepDots(std::int64_t nowMs) {
  if (!Busy()) return false;
  // The double modulo also maps negative times into range, e.g. -1 becomes 863,999,999.
  const std::int64_t now = ((nowMs % kTimeModulusMs) + kTimeModulusMs) % kTimeModulusMs;
  std::int64_t elapsed = now - lastStepMs_;
  if (elapsed < 0) elapsed += kTimeModulusMs;  // the clock wrapped since the last step
  if (elapsed < kDotStepMs) return false;
  lastStepMs_ = now;
  // The dots cycle 1, 2, 3, 4, 5, then back to 1.
  dots_ = dots_ >= kMaxDots ? 1 : dots_ + 1;
  const std::string before = displayed_;
  Redisplay();
  return displayed_ != before;
}

void StatusTexts::Redisplay() {
  displayed_ = current_;
  if (Busy()) {
    displayed_.append(static_cast<std::size_t>(dots_), '.');
    CutToChars(displayed_, kTextCapacity - 1);
  }
}

}  // namespace v2
