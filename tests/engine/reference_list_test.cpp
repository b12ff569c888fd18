#include "engine/reference_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "match_options.h"

namespace v2 {
namespace {

constexpr time_t kDay = 1704067200;  // 2024-01-01 00:00:00 UTC

struct timespec At(int hour, int minute, int second = 0, long nanos = 0) {
  return {kDay + hour * 3600 + minute * 60 + second, nanos};
}

TimedEntry Entry(std::string name, struct timespec time, std::uint64_t size = 100,
                 std::uint32_t attributes = kAttrArchive) {
  TimedEntry t;
  t.entry.name = std::move(name);
  t.entry.size = size;
  t.entry.attributes = attributes;
  t.time = time;
  return t;
}

TEST(ReferenceTest, MatchOptionsAgainstOneReferenceFile) {
  ReferenceList ref;
  ref.Assign({Entry("doc.txt", At(10, 0)), Entry("Dir", At(0, 0), 0, kAttrDirectory)});
  struct Case {
    const char* match;  // S same, D diff size, N newer, O older, X non-matching
    TimedEntry e;
    bool selected;
  };
  const Case cases[] = {
      {"NX", Entry("missing.txt", At(9, 0)), true},
      {"NX", Entry("DOC.TXT", At(10, 0, 2, 1)), true},  // newer by more than two seconds
      {"NX", Entry("doc.txt", At(10, 0, 2)), false},    // two seconds: the same file
      {"O", Entry("doc.txt", At(9, 59, 58)), false},
      {"O", Entry("doc.txt", At(9, 59, 57, 999999999)), true},
      {"S", Entry("doc.txt", At(10, 0, 1, 900000000)), true},  // within the tolerance: the same
      {"S", Entry("doc.txt", At(10, 0, 2, 100000000)), false},
      {"S", Entry("doc.txt", At(10, 0)), true},
      {"S", Entry("doc.txt", At(10, 0), 99), false},
      {"D", Entry("doc.txt", At(10, 0), 99), true},
      {"SD", Entry("doc.txt", At(10, 0), 99), true},
      {"X", Entry("doc.txt", At(12, 0)), false},
      {"X", Entry("new.txt", At(12, 0)), true},
      {"SDNO", Entry("doc.txt", At(1, 0)), true},
      {"SDNO", Entry("new.txt", At(1, 0)), false},
      {"SDNOX", Entry("new.txt", At(1, 0)), true},
      // A reference directory matches a directory by name only.
      {"S", Entry("dir", At(23, 0), 0, kAttrDirectory), true},
      {"NX", Entry("dir", At(23, 0), 0, kAttrDirectory), false},
      {"NX", Entry("NewDir", At(23, 0), 0, kAttrDirectory), true},
      // A directory never stands for a file of its name, nor a file for a directory.
      {"S", Entry("dir", At(1, 0), 5), false},
      {"NX", Entry("dir", At(1, 0), 5), true},
      {"NX", Entry("doc.txt", At(23, 0), 0, kAttrDirectory), true},
      {"SDNO", Entry("doc.txt", At(23, 0), 0, kAttrDirectory), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ref.Selects(c.e, test::MatchOptions(c.match)), c.selected) << c.match << " " << c.e.entry.name;
}

TEST(ReferenceTest, AnEntryOfAnotherKindIsNoCounterpartButIsFound) {
  ReferenceList ref;
  ref.Assign({Entry("file", At(10, 0)), Entry("dir", At(10, 0), 0, kAttrDirectory),
              Entry("link", At(10, 0), 0, kAttrReparsePoint)});
  struct Case {
    const char* name;
    std::uint32_t attributes;  // of the source entry
    bool other;                // only another kind is there
  };
  const Case cases[] = {
      {"file", kAttrArchive, false},      {"file", kAttrDirectory, true}, {"file", kAttrReparsePoint, true},
      {"dir", kAttrArchive, true},        {"dir", kAttrDirectory, false}, {"dir", kAttrReparsePoint, true},
      {"link", kAttrArchive, true},       {"link", kAttrDirectory, true}, {"link", kAttrReparsePoint, false},
      {"LINK", kAttrReparsePoint, false}, {"none", kAttrArchive, false},
  };
  for (const Case& c : cases) {
    Counterparts found;
    const bool selected = ref.Selects(Entry(c.name, At(10, 0), 0, c.attributes), test::MatchOptions("NX"), &found);
    EXPECT_EQ(selected, c.other || std::string(c.name) == "none") << c.name << " " << c.attributes;
    EXPECT_EQ(found.otherKind != nullptr, c.other) << c.name << " " << c.attributes;
    EXPECT_EQ(found.sameKind != nullptr, !c.other && std::string(c.name) != "none") << c.name;
  }
  EXPECT_NE(ref.DirectoryCounterpart("DIR", {}), nullptr);
  EXPECT_EQ(ref.DirectoryCounterpart("link", {}), nullptr) << "a link to a directory is no directory";
}

TEST(ReferenceTest, TwoSecondsToleranceToTheNanosecondWhateverTheYear) {
  constexpr time_t kMax = std::numeric_limits<time_t>::max();
  struct Case {
    struct timespec a, b;
    bool later;
  };
  const Case cases[] = {
      {{100, 0}, {98, 0}, false},
      {{100, 1}, {98, 0}, true},
      {{100, 0}, {98, 1}, false},
      {{101, 0}, {98, 999999999}, true},
      {{101, 999999999}, {99, 999999999}, false},
      {{102, 0}, {99, 999999999}, true},
      {{98, 0}, {100, 0}, false},
      {{-5, 0}, {-8, 0}, true},                      // before 1970
      {{4102444800 + 3, 0}, {4102444800, 0}, true},  // after 2099
      {{kMax, 999999999}, {kMax - 2, 999999999}, false},
      {{kMax, 999999999}, {kMax - 3, 999999999}, true},
      {{kMax, 0}, {kMax - 1, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LaterByMoreThanTwoSeconds(c.a, c.b), c.later) << c.a.tv_sec << "." << c.a.tv_nsec << " " << c.b.tv_sec;
}

TEST(ReferenceTest, TheSameNameExactlyIsTheOnlyCounterpartWhenPresent) {
  ReferenceList ref;
  // A newer "README" and an older "readme": both are files of their own here.
  ref.Assign({Entry("README", At(12, 0)), Entry("readme", At(8, 0))});
  EXPECT_TRUE(ref.Selects(Entry("readme", At(10, 0)), test::MatchOptions("NX")));
  EXPECT_FALSE(ref.Selects(Entry("README", At(10, 0)), test::MatchOptions("NX")));
  // Only a case-insensitive counterpart: it still counts.
  EXPECT_FALSE(ref.Selects(Entry("ReadMe", At(7, 0)), test::MatchOptions("NX")));
  EXPECT_TRUE(ref.Selects(Entry("ReadMe", At(13, 0)), test::MatchOptions("NX")));
  Counterparts found;
  ref.Selects(Entry("ReadMe", At(13, 0)), test::MatchOptions("NX"), &found);
  ASSERT_NE(found.sameKind, nullptr);
  EXPECT_EQ(found.sameKind->name, "README") << "the first in listing order";
  // Unless the source holds that name as well: then it is that entry's.
  const SourceHolds holds = [](std::string_view name) { return name == "README" || name == "readme"; };
  EXPECT_TRUE(ref.Selects(Entry("ReadMe", At(7, 0)), test::MatchOptions("NX"), nullptr, holds));

  // Several names that differ in case only are searched in listing order.
  ref.Assign({Entry("Doc", At(8, 0), 100), Entry("DOC", At(12, 0), 50), Entry("doc", At(8, 0), 0, kAttrDirectory)});
  EngineOptions o = test::MatchOptions("NX");
  o.sortKeys = SortKeyList::FromText("S");
  EXPECT_FALSE(ref.Selects(Entry("dOC", At(10, 0)), o)) << "the smaller, newer file first";
  o.sortKeys = SortKeyList::FromText("-S");
  EXPECT_TRUE(ref.Selects(Entry("dOC", At(10, 0)), o)) << "the larger, older file first";
}

// The reference directory a source directory is compared with and copied
// into: the same name exactly, else one in another case that no source
// sibling has exactly; never a file or a link.
TEST(ReferenceTest, ADirectoryCounterpartIsNeverASiblingsDirectory) {
  ReferenceList ref;
  ref.Assign({Entry("Photos", At(8, 0), 0, kAttrDirectory), Entry("ä", At(8, 0), 0, kAttrDirectory),
              Entry("Notes", At(8, 0), 0, kAttrArchive), Entry("Link", At(8, 0), 0, kAttrReparsePoint)});
  const std::vector<std::string> source = {"Photos", "photos", "Ä", "NOTES", "link"};
  const SourceHolds holds = [&](std::string_view name) {
    return std::find(source.begin(), source.end(), name) != source.end();
  };
  const struct {
    const char* name;
    const char* counterpart;  // nullptr: none
  } cases[] = {
      {"Photos", "Photos"}, {"photos", nullptr}, {"PHOTOS", nullptr}, {"Ä", "ä"}, {"NOTES", nullptr}, {"link", nullptr},
  };
  const SortKeyList keys = SortKeyList::FromText("GN");
  for (const auto& c : cases) {
    const EngineEntry* found = ref.DirectoryCounterpart(c.name, keys, holds);
    if (c.counterpart == nullptr) {
      EXPECT_EQ(found, nullptr) << c.name << " -> " << found->name;
    } else {
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_EQ(found->name, c.counterpart) << c.name;
    }
  }
  // "photos" is a directory of its own: it is selected as missing.
  EXPECT_TRUE(ref.Selects(Entry("photos", At(9, 0), 0, kAttrDirectory), test::MatchOptions("NX"), nullptr, holds));
  EXPECT_FALSE(ref.Selects(Entry("Ä", At(9, 0), 0, kAttrDirectory), test::MatchOptions("NX"), nullptr, holds));
}

}  // namespace
}  // namespace v2
