/*
 * Checks how directory entries are ordered: splitting names into base and extension, comparing
 * names regardless of case, and sorting by a key list parsed from text such as "GNE". Each key
 * decides only where earlier keys tie, a minus reverses its key, and full ties keep enumeration
 * order.
 */
#include "engine/entry_order.h"

#include <gtest/gtest.h>

#include "engine/dos_date_time.h"

namespace v2 {
namespace {

// Builds an entry that defaults to an empty archive file dated 2020-01-01, so each case sets only
// what its order depends on.
EngineEntry Entry(std::string name, std::uint64_t size = 0, std::uint16_t date = DosDate(2020, 1, 1),
                  std::uint32_t attributes = kAttrArchive) {
  EngineEntry e;
  e.name = std::move(name);
  e.size = size;
  e.date = date;
  e.attributes = attributes;
  return e;
}

// Joins names with single spaces so a whole order compares as one string.
std::string Names(const std::vector<EngineEntry>& entries) {
  std::string out;
  for (const EngineEntry& e : entries) out += (out.empty() ? "" : " ") + e.name;
  return out;
}

TEST(EntryOrder, NameAndExtensionParts) {
  EXPECT_EQ(BaseNameOf("report.final.doc"), "report.final");
  EXPECT_EQ(ExtensionOf("report.final.doc"), "doc");
  // Only the last dot splits the name, and a name starting with a dot is all base name.
  EXPECT_EQ(BaseNameOf(".bashrc"), ".bashrc");
  EXPECT_EQ(ExtensionOf(".bashrc"), "");
  EXPECT_EQ(ExtensionOf("README"), "");
  EXPECT_LT(CompareNoCase("apple", "Banana"), 0);
  EXPECT_EQ(CompareNoCase("ÄRGER", "ärger"), 0);
  EXPECT_LT(CompareNoCase("ab", "abc"), 0);
}

TEST(EntryOrder, SortKeysDecideInListOrderAndTiesKeepEnumerationOrder) {
  const std::vector<EngineEntry> entries = {
      Entry("b.txt", 30, DosDate(2021, 5, 1)),
      Entry("Zeta", 0, DosDate(2019, 1, 1), kAttrDirectory),
      Entry("a.doc", 10, DosDate(2022, 1, 1)),
      Entry("A.txt", 20, DosDate(2021, 5, 1), kAttrArchive | kAttrHidden),
      Entry("alpha", 0, DosDate(2023, 1, 1), kAttrDirectory),
      Entry("a.TXT", 20, DosDate(2021, 5, 1)),
  };
  struct Case {
    const char* keys;
    const char* order;
  };
  // For "GNE", the directories alpha and Zeta come first. A.txt and a.TXT tie on name and
  // extension, so they keep their list order.
  const Case cases[] = {
      {"GNE", "alpha Zeta a.doc A.txt a.TXT b.txt"}, {"-G", "b.txt a.doc A.txt a.TXT Zeta alpha"},
      {"EN", "alpha Zeta a.doc A.txt a.TXT b.txt"},  {"-S", "b.txt A.txt a.TXT a.doc Zeta alpha"},
      {"D", "Zeta b.txt A.txt a.TXT a.doc alpha"},   {"-D", "alpha a.doc b.txt A.txt a.TXT Zeta"},
      {"H", "A.txt b.txt Zeta a.doc alpha a.TXT"},   {"", "b.txt Zeta a.doc A.txt alpha a.TXT"},
  };
  for (const Case& c : cases) {
    std::vector<EngineEntry> sorted = entries;
    SortEntries(sorted, SortKeyList::FromText(c.keys));
    EXPECT_EQ(Names(sorted), c.order) << c.keys;
  }
}

TEST(EntryOrder, WalkUsesOnlyNameAndExtensionKeys) {
  std::vector<std::string> names = {"b", "A.z", "a.b", "C"};
  // Only -N counts here, so the names sort descending: C, b, then A.z and a.b, which tie and keep
  // their order.
  SortWalkOrder(names, SortKeyList::FromText("-SG-N"));
  EXPECT_EQ(names, (std::vector<std::string>{"C", "b", "A.z", "a.b"}));
  SortWalkOrder(names, SortKeyList::FromText("DS"));
  EXPECT_EQ(names, (std::vector<std::string>{"C", "b", "A.z", "a.b"})) << "no name key: order kept";
}

}  // namespace
}  // namespace v2
