#pragma once
// A number in an engine option (sizes after /S, day counts after /D- and
// /D+), read one character at a time: digits, "," before groups of exactly
// three digits, at most one ".", and one multiplier K, M, G or T that ends
// it. The value after every complete step is offered to the caller, so the
// last complete value stands when a later character fails.

#include <cstdint>
#include <string>

namespace v2 {

class OptionNumber {
 public:
  static constexpr int kNotMine = 1;  // Feed: the character is not part of a number
  static constexpr std::size_t kMaxDigits = 20;

  void Reset() { *this = OptionNumber{}; }

  // 0 when taken, kNotMine, or minus an option error kind.
  int Feed(char c);
  // Error kind (or 0) for the number ending here: a "." still waiting for
  // its multiplier, or an unfinished "," group.
  int Finish() const;

  // Whether any digit, "," or "." was taken.
  bool Started() const { return started_; }
  // Whether a multiplier closed the number.
  bool Ended() const { return ended_; }
  // A new complete value since the last call.
  bool TakeValue(std::uint64_t& value);

 private:
  int Evaluate(std::size_t zeros);
  bool GroupOpen() const { return group_ >= 0 && group_ != 3; }

  std::string whole_;     // digits before the "."
  std::string fraction_;  // digits after it
  int group_ = -1;        // digits since the last ","; -1 when none was given
  bool dot_ = false;
  bool started_ = false;
  bool ended_ = false;
  bool fresh_ = false;
  std::uint64_t value_ = 0;
};

}  // namespace v2
