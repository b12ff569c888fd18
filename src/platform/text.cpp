/*
 * Counts and cuts UTF-8 text by characters, compares ASCII words without case, and formats printf
 * output into strings. A character begins at any byte that is not a continuation byte, so
 * CharCount, BytesOfChars and CutToChars agree on where characters begin; Format collects its
 * arguments and hands them to FormatV.
 */
#include "platform/text.h"

#include <cstdarg>
#include <cstdio>

namespace v2 {

namespace {
// True for bytes of the form 10xxxxxx, which in UTF-8 only follow a lead byte.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t CharCount(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += IsContinuation(c) ? 0 : 1;
  return n;
}

std::size_t BytesOfChars(std::string_view text, std::size_t chars) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
      // Returns at the lead byte of character chars+1: for "aé" and chars 1, 'a' makes seen 1 and
      // the lead byte at index 1 returns 1.
      if (seen == chars) return i;
      ++seen;
    }
  }
  return text.size();
}

// The result never exceeds the size, so the string only shrinks.
void CutToChars(std::string& text, std::size_t chars) { text.resize(BytesOfChars(text, chars)); }

char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (ToUpperAscii(text[i]) != ToUpperAscii(prefix[i])) return false;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

std::string FormatV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // Measures on a copy, since a pass uses up the list; a negative result leaves out empty.
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<std::size_t>(n));
    // The +1 lets vsnprintf write its null into the place std::string keeps after its last
    // character.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
  }
  return out;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatV(format, args);
  va_end(args);
  return out;
}

}  // namespace v2
