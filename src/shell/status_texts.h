#pragma once
// The busy state and the status texts, without the toolkit: the nesting
// count, the current, previous and displayed texts and the busy dots. The
// window applies what changes (Busy menu, toolbars, wait cursor, drawing).

#include <cstdint>
#include <string>
#include <string_view>

namespace v2 {

class StatusTexts {
 public:
  static constexpr std::size_t kTextCapacity = 300;  // characters, terminator included
  static constexpr std::int64_t kDotStepMs = 1000;
  static constexpr std::int64_t kTimeModulusMs = 864000000;
  static constexpr int kMaxDots = 5;

  // True when this call entered the busy state (the count was not positive).
  bool BeginBusy();
  // True while still busy; `left` (optional) tells whether this call left it.
  bool EndBusy(bool* left = nullptr);
  int BusyCount() const { return busyCount_; }
  bool Busy() const { return busyCount_ > 0; }

  // True when this is the first busy text since the last done text: the
  // caller shows the wait cursor.
  bool SetBusyText(std::string_view text);
  // True when the busy texts had shown the wait cursor: the caller restores it.
  bool SetDoneText(std::string_view text);
  // Replaces the text only when not busy.
  void SetStatusText(std::string_view text);
  // Steps the dots when busy and at least a second has passed since the last
  // step (`nowMs` taken modulo 864,000,000 ms, wrap-around allowed); true
  // when the displayed text changed.
  bool StepDots(std::int64_t nowMs);

  const std::string& Current() const { return current_; }
  const std::string& Previous() const { return previous_; }
  // The current text, with its dots while busy.
  const std::string& Displayed() const { return displayed_; }
  int Dots() const { return dots_; }

 private:
  void SetCurrent(std::string_view text);
  void Redisplay();

  int busyCount_ = 0;
  bool waitCursor_ = false;
  std::string current_;
  std::string previous_;
  std::string displayed_;
  int dots_ = 1;
  std::int64_t lastStepMs_ = 0;
};

}  // namespace v2
