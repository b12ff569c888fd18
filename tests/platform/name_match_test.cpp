/*
 * Checks MatchesSpec against a table of Windows-style wildcard cases. It also checks
 * NamesEqualNoCase on non-ASCII letters and invalid UTF-8, and HasWildcards on patterns with and
 * without wildcards.
 */
#include "platform/name_match.h"

#include <gtest/gtest.h>

namespace v2 {
namespace {

TEST(NameMatch, WindowsWildcardTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // "*." and "README.*" also match names with no dot. "?" stands for exactly one character, never
  // zero and never one byte of a multibyte character. Comparison ignores case throughout.
  const Case cases[] = {
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*", "README", true},
      {"*", ".hidden", true},
      {"*.DOC", "letter.doc", true},
      {"*.DOC", "letter.docx", false},
      {"*.DOC", "doc", false},
      {"?.txt", "a.txt", true},
      {"?.txt", ".txt", false},
      {"?.txt", "ab.txt", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"README.*", "README", true},
      {"README.*", "readme.md", true},
      {"README.*", "READMEX", false},
      {"*.", "README", true},
      {"*.", "read.me", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"*b", "abab", true},
      {"ÄRGER.TXT", "ärger.txt", true},
      {"?rger.txt", "ärger.txt", true},  // one character, two bytes
      {"данные", "ДАННЫЕ", true},
      {"exact", "Exact", true},
      {"exact", "exactly", false},
      {".", ".", true},
      {"..", "..", true},
      {"*.", "..", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesSpec(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(NameMatch, CaseFoldingAndBytes) {
  // The same word in small and capital letters compares equal.
  EXPECT_TRUE(NamesEqualNoCase("Straße", "STRAßE"));
  EXPECT_TRUE(NamesEqualNoCase("Ölfeld", "ölfeld"));
  EXPECT_FALSE(NamesEqualNoCase("abc", "abcd"));
  // Invalid UTF-8 still compares byte for byte.
  EXPECT_TRUE(NamesEqualNoCase("a\xff", "A\xff"));
  // Bytes that are not letters must match exactly.
  EXPECT_FALSE(NamesEqualNoCase("a\xff", "a\xfe"));
  EXPECT_TRUE(HasWildcards("a*"));
  EXPECT_FALSE(HasWildcards("C:\\Data"));
}

}  // namespace
}  // namespace v2
