#pragma once
// Integers written as in C: decimal, hexadecimal after 0x, octal after a
// leading 0, with an optional sign and leading white space (strtol with base
// 0). Values beyond 32 bits saturate, as a 32-bit long does.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace v2 {

// Reads a number at pos. True with pos just past it; false (pos unchanged)
// when no digit stands there.
bool ParseCNumber(std::string_view text, std::size_t& pos, std::int32_t& value);

}  // namespace v2
