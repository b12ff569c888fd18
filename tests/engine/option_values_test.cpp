// The value types behind the options: sort key lists, DOS dates, exclude lists.
#include <gtest/gtest.h>

#include <vector>

#include "engine/dos_date_time.h"
#include "engine/exclude_list.h"
#include "engine/sort_key_list.h"

namespace v2 {
namespace {

// Reads the list through Count and operator[] into a vector, so gtest can compare whole key lists
// and print both sides when they differ.
std::vector<int> Keys(const SortKeyList& list) {
  std::vector<int> keys;
  for (int i = 0; i < list.Count(); ++i) keys.push_back(list[i]);
  return keys;
}

TEST(SortKeyList, FromText) {
  struct Case {
    const char* text;
    std::vector<int> keys;
  };
  // From these rows, letters are read without regard to case and map G,H,N,E,D,S to 1..6. Spaces
  // and other letters are skipped. A repeated letter keeps only its last form ("N-N" gives -3).
  // Only the first 25 characters are read.
  const Case cases[] = {
      {"GNE", {1, 3, 4}},
      {"", {}},
      {"-S", {-6}},
      {"g-d x s", {1, -5, 6}},
      {"N-N", {-3}},
      {"-xD", {5}},  // "-" reverses only the letter right after it
      {"GHNEDS", {1, 2, 3, 4, 5, 6}},
      {"SDEHNGSDEHNG", {6, 5, 4, 2, 3, 1}},
      {"xxxxxxxxxxxxxxxxxxxxxxxxS", {6}},  // the 25th character counts
      {"xxxxxxxxxxxxxxxxxxxxxxxxxS", {}},  // the 26th does not
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Keys(SortKeyList::FromText(c.text)), c.keys);
  }
}

// Adding a key that is already there, with either sign, removes the old slot and appends the new
// one: adding -3 to GHNEDS drops 3 and ends with -3. Holds answers for both signs of a stored key.
TEST(SortKeyList, AddMovesARepeatedKeyToTheEnd) {
  SortKeyList list = SortKeyList::FromText("GHNEDS");
  list.Add(-3);
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 2, 4, 5, 6, -3}));
  EXPECT_TRUE(list.Holds(3));
  EXPECT_TRUE(list.Holds(-3));
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_FALSE(list.Holds(3));
}

// The expected values pack the year offset from 1980 at bit 9, the month at bit 5 and the day
// below them: 2107-12-31 is 127<<9 | 12<<5 | 31 = 65439. Times pack hours at bit 11, minutes at
// bit 5 and halved seconds, so 59 seconds is stored as 29. Hour 24 is encoded as 24<<11 = 49152.
TEST(DosDateTime, Encoding) {
  EXPECT_EQ(DosDate(1980, 1, 1), 33);
  EXPECT_EQ(DosDate(2107, 12, 31), 65439);
  EXPECT_EQ(DosDate(2026, 12, 12), (46 << 9) | (12 << 5) | 12);
  EXPECT_EQ(DosTime(24, 0), 49152);
  EXPECT_EQ(DosTime(13, 7, 59), (13 << 11) | (7 << 5) | 29);
}

// The Gregorian century rule must hold both here and in AddDays. Going back 46750 days from
// 2026-12-12 passes through 1900, which has no February 29, and lands on 1898-12-13. Month 13 has
// zero days. An impossible day such as 2023-02-29 is outside the DOS range as well.
TEST(DosDateTime, Calendar) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
  EXPECT_TRUE(InDosRange({1980, 1, 1}));
  EXPECT_TRUE(InDosRange({2107, 12, 31}));
  EXPECT_FALSE(InDosRange({1979, 12, 31}));
  EXPECT_FALSE(InDosRange({2108, 1, 1}));
  EXPECT_FALSE(InDosRange({2023, 2, 29}));

  const CalendarDate back = AddDays({2026, 12, 12}, -46750);
  EXPECT_EQ(back.year, 1898);
  EXPECT_EQ(back.month, 12);
  EXPECT_EQ(back.day, 13);
  const CalendarDate ahead = AddDays({2100, 2, 28}, 1);
  EXPECT_EQ(ahead.month, 3);
  EXPECT_EQ(ahead.day, 1);
}

// Add keeps what follows the last backslash or colon, so "a:b\c:d" keeps "d". A forward slash is
// not a separator. When nothing follows, Add returns false and stores nothing.
TEST(ExcludeList, KeepsTheNamePart) {
  struct Case {
    const char* spec;
    const char* kept;  // null: not kept
  };
  const Case cases[] = {
      {"foo", "foo"},
      {"C:\\TEMP\\*.TMP", "*.TMP"},
      {"C:name.txt", "name.txt"},
      {"sub\\dir\\", nullptr},
      {"C:", nullptr},
      {"", nullptr},
      {"foo/S", "foo/S"},
      {"a:b\\c:d", "d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    ExcludeList list;
    EXPECT_EQ(list.Add(c.spec), c.kept != nullptr);
    EXPECT_EQ(list.Specs(), c.kept ? std::vector<std::string>{c.kept} : std::vector<std::string>{});
  }
}

// HasWildcards looks only at the kept name part, so the "?" in a dropped directory does not set
// it. Clear resets the flag along with the list.
TEST(ExcludeList, WildcardFlag) {
  ExcludeList list;
  list.Add("plain");
  EXPECT_FALSE(list.HasWildcards());
  list.Add("C:\\x?\\name");  // the wildcard is in the dropped part
  EXPECT_FALSE(list.HasWildcards());
  list.Add("a?c");
  EXPECT_TRUE(list.HasWildcards());
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_FALSE(list.HasWildcards());
}

// A reference starts with '<' after optional spaces or right after an opening double quote, and
// text after the name such as "@2:3" is allowed. A '<' elsewhere, a quoted name without one, or
// empty text does not count.
TEST(ExcludeList, FileReferenceForms) {
  EXPECT_TRUE(LooksLikeFileReference("<list.txt"));
  EXPECT_TRUE(LooksLikeFileReference("  <list.txt@2:3"));
  EXPECT_TRUE(LooksLikeFileReference("\"<my list.txt\""));
  EXPECT_FALSE(LooksLikeFileReference("list<.txt"));
  EXPECT_FALSE(LooksLikeFileReference("\"list.txt\""));
  EXPECT_FALSE(LooksLikeFileReference(""));
}

}  // namespace
}  // namespace v2
