#pragma once
// UTF-8 text helpers. Capacities in this program are counted in characters,
// and a cut never falls inside a multi-byte sequence.

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace v2 {

// Number of characters (code points) in UTF-8 text.
std::size_t CharCount(std::string_view text);

// Byte length of the first `chars` characters of text (all of it when shorter).
std::size_t BytesOfChars(std::string_view text, std::size_t chars);

// Cuts text to at most `chars` characters.
void CutToChars(std::string& text, std::size_t chars);

// ASCII case-insensitive comparisons, as the command language matches words.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EqualsNoCase(std::string_view a, std::string_view b);
char ToUpperAscii(char c);
char ToLowerAscii(char c);

// Blank means space or tab, as the parsers skip them.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// White space as C's isspace sees it in the "C" locale.
inline bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
std::size_t SkipBlanks(std::string_view text, std::size_t pos);

// Printf into a std::string of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

}  // namespace v2
