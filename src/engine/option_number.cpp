/*
 * Implements OptionNumber's character-by-character reading. Feed checks each character against the
 * grouping, dot and multiplier rules, and whenever the digits so far form a whole value it calls
 * Evaluate, which stores that value for TakeValue. Finish then reports a number left incomplete
 * when its option ends.
 */
#include "engine/option_number.h"

#include "engine/option_errors.h"

namespace v2 {

namespace {

// Zeros of a multiplier letter; -1 for any other character.
int MultiplierZeros(char c) {
  switch (c) {
    case 'K': return 3;
    case 'M': return 6;
    case 'G': return 9;
    case 'T': return 12;
    default: return -1;
  }
}

}  // namespace

int OptionNumber::Feed(char c) {
  if (ended_) return kNotMine;
  if (c >= '0' && c <= '9') {
    if (whole_.size() + fraction_.size() >= kMaxDigits) return -kTooManyDigits;
    started_ = true;
    (dot_ ? fraction_ : whole_).push_back(c);
    // With "1,000" the value 1 is offered at the first digit, nothing while the group after the
    // comma is short, and 1000 at its third digit; a fourth digit fails.
    if (group_ >= 0 && ++group_ > 3) return -kInvalidNumberFormat;
    if (dot_ || GroupOpen()) return 0;
    return -Evaluate(0);
  }
  if (c == ',') {
    if (whole_.empty() || dot_ || GroupOpen()) return -kInvalidNumberFormat;
    group_ = 0;
    return 0;
  }
  if (c == '.') {
    if (dot_ || GroupOpen()) return -kInvalidNumberFormat;
    started_ = dot_ = true;
    group_ = -1;
    return 0;
  }
  const int zeros = MultiplierZeros(c);
  if (zeros < 0) return kNotMine;
  // A lone letter is left to the caller, but "." followed directly by a multiplier is a bad
  // number.
  if (whole_.empty() && fraction_.empty()) return dot_ ? -kInvalidNumberFormat : kNotMine;
  if (GroupOpen() || (dot_ && fraction_.empty())) return -kInvalidNumberFormat;
  // The fraction must fit in the multiplier's zeros: "1.5M" is 15 shifted five more places, giving
  // 1500000, while "1.5555K" fails.
  if (fraction_.size() > static_cast<std::size_t>(zeros) ||
      whole_.size() + static_cast<std::size_t>(zeros) > kMaxDigits)
    return -kTooManyDigits;
  ended_ = true;
  return -Evaluate(static_cast<std::size_t>(zeros));
}

int OptionNumber::Finish() const {
  if (dot_ && !ended_) return kInvalidNumberFormat;
  if (GroupOpen()) return kInvalidNumberFormat;
  return 0;
}

bool OptionNumber::TakeValue(std::uint64_t& value) {
  if (!fresh_) return false;
  fresh_ = false;
  value = value_;
  return true;
}

// The digits with the fraction moved left by `zeros` places; at most 20
// digits, so 128 bits hold it.
int OptionNumber::Evaluate(std::size_t zeros) {
  unsigned __int128 v = 0;
  for (char d : whole_) v = v * 10 + static_cast<unsigned>(d - '0');
  for (char d : fraction_) v = v * 10 + static_cast<unsigned>(d - '0');
  for (std::size_t k = fraction_.size(); k < zeros; ++k) v *= 10;
  if (v >= static_cast<unsigned __int128>(UINT64_MAX)) return kOptionOutOfRange;
  value_ = static_cast<std::uint64_t>(v);
  fresh_ = true;
  return 0;
}

}  // namespace v2
