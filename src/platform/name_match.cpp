/*
 * Compares names without regard to case and matches Windows wildcard specs, one UTF-8 code point
 * at a time. NextCodePoint decodes and FoldCase upper-cases a few script ranges; NamesEqualNoCase
 * and the backtracking Glob both walk names through them. MatchesSpec settles "*", "*.*", a
 * trailing ".*" and a trailing "." itself before handing the rest to Glob.
 */
#include "platform/name_match.h"

namespace v2 {

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1
  if (c == 0xFF) return 0x178;
  // In 0x100–0x137 and 0x14A–0x177 the even code point is the capital, so clearing bit 0 folds. In
  // 0x139–0x148 and 0x179–0x17E the odd one is, so even ones step down by one.
  if (c >= 0x100 && c <= 0x137) return c & ~1u;  // Latin Extended-A pairs
  if (c >= 0x139 && c <= 0x148) return (c & 1u) ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return c & ~1u;
  if (c >= 0x179 && c <= 0x17E) return (c & 1u) ? c : c - 1;
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 0x20;  // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;                // Cyrillic
  // This block folds by 0x50, not 0x20: 0x450 becomes 0x400.
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int extra = 0;
  char32_t cp = lead;
  // Bytes 0xC0, 0xC1, 0xF5 and above, and stray continuation bytes, are never leads here, so they
  // decode as a single byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07;
  }
  bool ok = extra > 0;
  // Each following byte must lie inside the text and look like 10xxxxxx. A sequence cut short at
  // the end falls back to its lead byte alone.
  for (int k = 1; ok && k <= extra; ++k) ok = pos + k < text.size() && (byte(pos + k) & 0xC0) == 0x80;
  if (!ok) {
    ++pos;
    return lead;
  }
  // For bytes C3 A9, cp starts at 3 and becomes (3 << 6) | 0x29 = 0xE9.
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (byte(pos + k) & 0x3F);
  pos += extra + 1;
  return cp;
}

bool NamesEqualNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size())
    if (FoldCase(NextCodePoint(a, i)) != FoldCase(NextCodePoint(b, j))) return false;
  // Both names must be used up, so "ab" against "abc" is false.
  return i == a.size() && j == b.size();
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

namespace {

// Plain glob over code points with backtracking on the last "*".
bool Glob(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // Records where to resume after a "*". The star first takes no characters at all.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
      continue;
    }
    if (p < pattern.size()) {
      std::size_t p2 = p, n2 = n;
      const char32_t pc = NextCodePoint(pattern, p2);
      const char32_t nc = NextCodePoint(name, n2);
      if (pc == '?' || FoldCase(pc) == FoldCase(nc)) {
        p = p2;
        n = n2;
        continue;
      }
    }
    // Without an earlier "*" a mismatch is final. Otherwise matching restarts after the last "*",
    // which now takes one more code point of the name.
    if (starP == std::string_view::npos) return false;
    p = starP;
    NextCodePoint(name, starN);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesSpec(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*") return true;
  if (!HasWildcards(pattern)) return NamesEqualNoCase(pattern, name);
  const bool nameHasDot = name.find('.') != std::string_view::npos;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    if (Glob(pattern, name)) return true;
    // "X.*" also takes "X" itself.
    return !nameHasDot && Glob(pattern.substr(0, pattern.size() - 2), name);
  }
  if (!pattern.empty() && pattern.back() == '.') {
    const bool dotEntry = name == "." || name == "..";  // they count as names without an extension
    // "*." against "README" gives Glob("*", "README"), true; against "a.txt" the dot rules it out.
    return (!nameHasDot || dotEntry) && Glob(pattern.substr(0, pattern.size() - 1), name);
  }
  return Glob(pattern, name);
}

}  // namespace v2
