#pragma once
// Small scanning steps shared by the group parsers.

#include <cstddef>
#include <string_view>

namespace v2 {

// Skips blanks, ";" separators and a "//" comment (to the end of the line);
// returns the position of the next command, or the line's end.
std::size_t SkipSeparators(std::string_view line, std::size_t pos);

// Skips blanks, one optional `mark` and the blanks after it.
std::size_t SkipMark(std::string_view line, std::size_t pos, char mark);

}  // namespace v2
