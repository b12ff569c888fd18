/*
 * Checks PassesFilters against the date, time, size and attribute bounds in EngineOptions, and
 * checks ExcludeMatcher against name specs. Each case builds an entry with At and options with
 * filtersActive set, then compares the result with the expected pass.
 */
#include "engine/entry_filter.h"

#include <gtest/gtest.h>

#include "engine/dos_date_time.h"

namespace v2 {
namespace {

// Builds an entry named f.txt with the given DOS date and time, a default size of 10 and only the
// archive attribute.
EngineEntry At(std::uint16_t date, std::uint16_t time, std::uint64_t size = 10,
               std::uint32_t attributes = kAttrArchive) {
  EngineEntry e;
  e.name = "f.txt";
  e.date = date;
  e.time = time;
  e.size = size;
  e.attributes = attributes;
  return e;
}

TEST(FilterTest, DateAndTimeBounds) {
  // The what field labels a failing case, the four bounds become the options, and date and time
  // are the entry's stamp.
  struct Case {
    const char* what;
    std::uint16_t sinceDate, upToDate, sinceTime, upToTime;
    std::uint16_t date, time;
    bool passes;
  };
  // A date inside the full kDosDateMin to kDosDateMax range, so only the time window decides those
  // cases.
  const std::uint16_t anyDate = DosDate(2001, 7, 4);
  // In "both points" the range runs from 2020-01-01 13:00 to 2020-01-03 09:00, and an entry on
  // 2020-01-02 at 23:00 passes although 23:00 is after 09:00. With dates set, the times bound
  // points in time rather than a daily window.
  const Case cases[] = {
      // /T13:00/-T14:00: time of day on any date, seconds ignored.
      {"window inside", kDosDateMin, kDosDateMax, DosTime(13, 0), DosTime(14, 0), anyDate, DosTime(13, 30), true},
      {"window upper edge", kDosDateMin, kDosDateMax, DosTime(13, 0), DosTime(14, 0), anyDate, DosTime(14, 0, 58),
       true},
      {"window after", kDosDateMin, kDosDateMax, DosTime(13, 0), DosTime(14, 0), anyDate, DosTime(14, 1), false},
      {"window before", kDosDateMin, kDosDateMax, DosTime(13, 0), DosTime(14, 0), anyDate, DosTime(12, 59), false},
      // /D1-1-20/T13:00: from that point in time on.
      {"point same day later", DosDate(2020, 1, 1), kDosDateMax, DosTime(13, 0), kDosTimeEndOfDay, DosDate(2020, 1, 1),
       DosTime(13, 0), true},
      {"point same day earlier", DosDate(2020, 1, 1), kDosDateMax, DosTime(13, 0), kDosTimeEndOfDay,
       DosDate(2020, 1, 1), DosTime(12, 59), false},
      {"point next day early", DosDate(2020, 1, 1), kDosDateMax, DosTime(13, 0), kDosTimeEndOfDay, DosDate(2020, 1, 2),
       DosTime(1, 0), true},
      // Lower point with an upper date only.
      {"lower point, upper date", DosDate(2020, 1, 1), DosDate(2020, 1, 3), DosTime(13, 0), kDosTimeEndOfDay,
       DosDate(2020, 1, 4), DosTime(1, 0), false},
      // Upper point only, with a since time: the time of day also counts.
      {"upper point, since time", kDosDateMin, DosDate(2020, 1, 3), DosTime(8, 0), DosTime(12, 0), DosDate(2019, 6, 1),
       DosTime(7, 0), false},
      {"upper point passes", kDosDateMin, DosDate(2020, 1, 3), DosTime(8, 0), DosTime(12, 0), DosDate(2020, 1, 3),
       DosTime(11, 0), true},
      {"both points", DosDate(2020, 1, 1), DosDate(2020, 1, 3), DosTime(13, 0), DosTime(9, 0), DosDate(2020, 1, 2),
       DosTime(23, 0), true},
      {"dates only", DosDate(2020, 1, 1), DosDate(2020, 1, 3), 0, kDosTimeEndOfDay, DosDate(2020, 1, 4), 0, false},
  };
  // Fresh options per case, so fields a case does not set keep their defaults.
  for (const Case& c : cases) {
    EngineOptions o;
    o.filtersActive = true;
    o.sinceDate = c.sinceDate;
    o.upToDate = c.upToDate;
    o.sinceTime = c.sinceTime;
    o.upToTime = c.upToTime;
    EXPECT_EQ(PassesFilters(At(c.date, c.time), o), c.passes) << c.what;
  }
}

TEST(FilterTest, SizesAndAttributes) {
  EngineOptions o;
  o.filtersActive = true;
  o.minSize = 1;
  // A directory entry of size 0 fails a minimum size of 1.
  EXPECT_FALSE(PassesFilters(At(33, 0, 0, kAttrDirectory), o)) << "a directory has size 0";
  o.minSize = 10;
  // Equal minimum and maximum of 10 let size 10 pass and reject 11, so both bounds are inclusive.
  o.maxSize = 10;
  EXPECT_TRUE(PassesFilters(At(33, 0, 10), o));
  EXPECT_FALSE(PassesFilters(At(33, 0, 11), o));

  struct Case {
    std::uint32_t notAll, notAny, all, any, attributes;
    bool passes;
  };
  // mustNotHaveAll rejects only when every listed bit is set, so hidden alone passes but hidden
  // with system fails. mustNotHaveAny rejects on any one bit, mustHaveAll needs every bit, and
  // mustHaveAny needs at least one.
  const Case cases[] = {
      {0, kAttrSystem, 0, 0, kAttrArchive, true},
      {0, kAttrSystem, 0, 0, kAttrSystem | kAttrArchive, false},
      {kAttrHidden | kAttrSystem, 0, 0, 0, kAttrHidden, true},
      {kAttrHidden | kAttrSystem, 0, 0, 0, kAttrHidden | kAttrSystem, false},
      {0, 0, kAttrDirectory | kAttrHidden, 0, kAttrDirectory, false},
      {0, 0, kAttrDirectory | kAttrHidden, 0, kAttrDirectory | kAttrHidden, true},
      {0, 0, 0, kAttrReadOnly | kAttrSystem, kAttrArchive, false},
      {0, 0, 0, kAttrReadOnly | kAttrSystem, kAttrReadOnly, true},
  };
  for (const Case& c : cases) {
    EngineOptions a;
    a.filtersActive = true;
    a.mustNotHaveAll = c.notAll;
    a.mustNotHaveAny = c.notAny;
    a.mustHaveAll = c.all;
    a.mustHaveAny = c.any;
    EXPECT_EQ(PassesFilters(At(33, 0, 1, c.attributes), a), c.passes) << c.attributes;
  }
}

TEST(ExcludeMatcher, DirectAndWildcardSpecsWithoutRegardToCase) {
  ExcludeList list;
  list.Add("C:\\TEMP\\*.TMP");
  list.Add("Thumbs.db");
  list.Add("d:cache");
  // Only the name part of each spec is matched, ignoring case. The spec C:\TEMP\*.TMP matches
  // x.tmp but neither TEMP nor x.tmp2, and d:cache matches Cache.
  const ExcludeMatcher m(list);
  EXPECT_TRUE(m.Matches("x.tmp"));
  EXPECT_TRUE(m.Matches("THUMBS.DB"));
  EXPECT_TRUE(m.Matches("Cache"));
  EXPECT_FALSE(m.Matches("TEMP"));
  EXPECT_FALSE(m.Matches("x.tmp2"));
  // A default-constructed matcher holds no specs.
  EXPECT_TRUE(ExcludeMatcher().Empty());
}

}  // namespace
}  // namespace v2
