#include "settings/c_number.h"

#include <limits>

#include "platform/text.h"

namespace v2 {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

}  // namespace

bool ParseCNumber(std::string_view text, std::size_t& pos, std::int32_t& value) {
  std::size_t p = pos;
  while (p < text.size() && IsWhiteSpace(text[p])) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';

  int base = 10;
  if (p < text.size() && text[p] == '0') {
    // "0x" counts only when a hex digit follows; otherwise the number is the 0.
    if (p + 2 < text.size() && (text[p + 1] == 'x' || text[p + 1] == 'X') && DigitValue(text[p + 2]) < 16) {
      base = 16;
      p += 2;
    } else {
      base = 8;
    }
  }

  // Magnitude limit: 2^31 - 1, or 2^31 for a negative number.
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  std::size_t digits = 0;
  for (; p < text.size() && DigitValue(text[p]) < base; ++p, ++digits) {
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(text[p]));
    if (magnitude > limit) magnitude = limit + 1;  // saturated; stays small enough not to wrap
  }
  if (digits == 0) return false;
  if (magnitude > limit) magnitude = limit;
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<std::int32_t>(magnitude);
  pos = p;
  return true;
}

}  // namespace v2
