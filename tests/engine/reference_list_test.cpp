#include "engine/reference_list.h"

#include <gtest/gtest.h>

#include "engine/dos_date_time.h"
#include "match_options.h"

namespace v2 {
namespace {

EngineEntry Entry(std::string name, std::uint16_t time, std::uint64_t size = 100,
                  std::uint32_t attributes = kAttrArchive) {
  EngineEntry e;
  e.name = std::move(name);
  e.date = DosDate(2024, 1, 1);
  e.time = time;
  e.size = size;
  e.attributes = attributes;
  return e;
}

TEST(ReferenceTest, MatchOptionsAgainstOneReferenceFile) {
  ReferenceList ref;
  ref.Assign({Entry("doc.txt", DosTime(10, 0, 0)), Entry("Dir", 0, 0, kAttrDirectory)});
  struct Case {
    const char* match;  // S same, D diff size, N newer, O older, X non-matching
    EngineEntry e;
    bool selected;
  };
  const Case cases[] = {
      {"NX", Entry("missing.txt", DosTime(9, 0)), true},
      {"NX", Entry("DOC.TXT", DosTime(10, 0, 4)), true},    // two steps newer
      {"NX", Entry("doc.txt", DosTime(10, 0, 2)), false},   // one step: neither newer nor older
      {"O", Entry("doc.txt", DosTime(9, 59, 58)), false},   // one step older
      {"O", Entry("doc.txt", DosTime(9, 59, 56)), true},
      {"S", Entry("doc.txt", DosTime(10, 0, 2)), false},    // same-date test is exact
      {"S", Entry("doc.txt", DosTime(10, 0, 0)), true},
      {"S", Entry("doc.txt", DosTime(10, 0, 0), 99), false},
      {"D", Entry("doc.txt", DosTime(10, 0, 0), 99), true},
      {"SD", Entry("doc.txt", DosTime(10, 0, 0), 99), true},
      {"X", Entry("doc.txt", DosTime(12, 0)), false},
      {"X", Entry("new.txt", DosTime(12, 0)), true},
      {"SDNO", Entry("doc.txt", DosTime(1, 0)), true},
      {"SDNO", Entry("new.txt", DosTime(1, 0)), false},
      {"SDNOX", Entry("new.txt", DosTime(1, 0)), true},
      // A reference directory matches by name only.
      {"S", Entry("dir", DosTime(1, 0), 5), true},
      {"NX", Entry("dir", DosTime(23, 0), 0, kAttrDirectory), false},
      {"NX", Entry("NewDir", DosTime(23, 0), 0, kAttrDirectory), true},
  };
  for (const Case& c : cases) EXPECT_EQ(ref.Selects(c.e, test::MatchOptions(c.match)), c.selected) << c.match << " " << c.e.name;
}

TEST(ReferenceTest, OneTwoSecondStepIsToleratedAcrossMinutesAndMidnight) {
  struct Case {
    std::uint16_t d, t, rd, rt;
    bool newer;
  };
  const Case cases[] = {
      {DosDate(2024, 1, 1), DosTime(10, 0, 2), DosDate(2024, 1, 1), DosTime(10, 0, 0), false},
      {DosDate(2024, 1, 1), DosTime(10, 0, 4), DosDate(2024, 1, 1), DosTime(10, 0, 2), false},
      {DosDate(2024, 1, 1), DosTime(10, 0, 0), DosDate(2024, 1, 1), DosTime(9, 59, 58), false},
      {DosDate(2024, 1, 1), DosTime(10, 0, 2), DosDate(2024, 1, 1), DosTime(9, 59, 58), true},
      {DosDate(2024, 3, 1), DosTime(0, 0, 0), DosDate(2024, 2, 29), DosTime(23, 59, 58), false},
      {DosDate(2024, 3, 1), DosTime(0, 0, 2), DosDate(2024, 2, 29), DosTime(23, 59, 58), true},
      {DosDate(2024, 1, 1), DosTime(10, 0, 0), DosDate(2024, 1, 1), DosTime(10, 0, 2), false},
  };
  for (const Case& c : cases) EXPECT_EQ(NewerByMoreThanOneStep(c.d, c.t, c.rd, c.rt), c.newer) << c.t << " " << c.rt;
}

TEST(ReferenceTest, TheSameNameExactlyIsTheOnlyCounterpartWhenPresent) {
  ReferenceList ref;
  // A newer "README" and an older "readme": both are files of their own here.
  ref.Assign({Entry("README", DosTime(12, 0)), Entry("readme", DosTime(8, 0))});
  EXPECT_TRUE(ref.Selects(Entry("readme", DosTime(10, 0)), test::MatchOptions("NX")));
  EXPECT_FALSE(ref.Selects(Entry("README", DosTime(10, 0)), test::MatchOptions("NX")));
  // Only a case-insensitive counterpart: it still counts.
  EXPECT_FALSE(ref.Selects(Entry("ReadMe", DosTime(7, 0)), test::MatchOptions("NX")));
  EXPECT_TRUE(ref.Selects(Entry("ReadMe", DosTime(13, 0)), test::MatchOptions("NX")));
}

}  // namespace
}  // namespace v2
