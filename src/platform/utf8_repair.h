#pragma once
// Text files may come from older systems in an 8-bit code page: every byte
// that is not part of a valid UTF-8 sequence is taken as Latin-1.

#include <string>
#include <string_view>

namespace v2 {

std::string Utf8OrLatin1(std::string_view bytes);

}  // namespace v2
