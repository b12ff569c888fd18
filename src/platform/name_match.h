#pragma once
// Name comparison as Windows does it: without regard to case (ASCII and the
// common European letters), and file specs with "*" and "?".

#include <cstdint>
#include <string_view>

namespace v2 {

// The upper-case form of one code point (identity where no fold is known).
char32_t FoldCase(char32_t c);

// Decodes the code point at text[pos] and moves pos behind it. Invalid bytes
// decode as themselves (Latin-1), so every byte string compares.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// Names equal without regard to case.
bool NamesEqualNoCase(std::string_view a, std::string_view b);

// Windows wildcard match of one name against a pattern's name part:
// "*" any run of characters, "?" exactly one character, case ignored;
// "*.*" (and "*") matches every name, also names without a dot; a trailing
// ".*" also matches a name without any dot ("README.*" matches "README"),
// and a trailing "." matches only names without a dot ("*." matches "README").
bool MatchesSpec(std::string_view pattern, std::string_view name);

// True when the text holds "*" or "?".
bool HasWildcards(std::string_view text);

}  // namespace v2
