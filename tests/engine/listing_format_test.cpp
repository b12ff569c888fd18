/*
 * Checks the helpers that turn sizes, attributes and DOS dates and times into listing text, then
 * the lines ListingFormat builds from EngineOptions. Each ListingFormat is built once and its
 * options object is changed afterwards, so the expected columns and lines require the format to
 * read the options at each call.
 */
#include "engine/listing_format.h"

#include <gtest/gtest.h>

namespace v2 {
namespace {

// Every entry gets the same date and time, so each expected line can spell out 03-05-2024 14:07:08
// or its short forms.
EngineEntry File(std::string name, std::uint64_t size, std::uint32_t attributes = kAttrArchive) {
  EngineEntry e;
  e.name = std::move(name);
  e.size = size;
  e.attributes = attributes;
  e.date = DosDate(2024, 3, 5);
  e.time = DosTime(14, 7, 9);  // 09 s is stored as 08 s (two-second steps)
  return e;
}

TEST(ListingTexts, NumbersSizesAttributesDates) {
  struct Case {
    std::uint64_t value;
    const char* grouped;
    const char* scaled;
  };
  // Scaled sizes step by 1000 and keep three decimals by cutting, not rounding: 1536 gives 1.536K
  // and 999999999 gives 999.999M. T is the largest unit, so the 64-bit maximum keeps a grouped
  // integer part, 18,446,744.073T.
  const Case cases[] = {
      {0, "0", "0"},
      {999, "999", "999"},
      {1000, "1,000", "1.000K"},
      {1536, "1,536", "1.536K"},
      {1234567, "1,234,567", "1.234M"},
      {2500000, "2,500,000", "2.500M"},
      {999999999, "999,999,999", "999.999M"},
      {1000000000000ull, "1,000,000,000,000", "1.000T"},
      {18446744073709551615ull, "18,446,744,073,709,551,615", "18,446,744.073T"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GroupedNumber(c.value), c.grouped);
    EXPECT_EQ(ScaledSize(c.value), c.scaled) << c.value;
  }
  // The bracketed field has one position per attribute and a dot for each clear bit; a directory
  // adds a <DIR> prefix in front of it.
  EXPECT_EQ(AttributeText(kAttrArchive | kAttrReadOnly), "[R..A.......]");
  EXPECT_EQ(AttributeText(kAttrDirectory | kAttrHidden | kAttrEncrypted), "<DIR> [.H........E]");
  EXPECT_EQ(AttributeLetters(kAttrSystem | kAttrReparsePoint), "SL");
  EXPECT_EQ(DateText(DosDate(2024, 3, 5), false), "03-05-2024");
  EXPECT_EQ(DateText(DosDate(2024, 3, 5), true), "03-05-24");
  // A zero date prints as zeros in both widths rather than being rejected.
  EXPECT_EQ(DateText(0, false), "00-00-0000");
  EXPECT_EQ(DateText(0, true), "00-00-00");
  EXPECT_EQ(TimeText(DosTime(14, 7, 9), false), "14:07:08");
  EXPECT_EQ(TimeText(DosTime(14, 7, 9), true), "14:07");
}

TEST(ListingLines, ColumnsFollowTheSortKeysWhenLinesTrackTheOrder) {
  EngineOptions o;
  // With lineTracksOrder the sort-key columns come first, D as date and time and S as size, and
  // the other columns N and H follow. Turning it off gives the fixed NSHD order, and dropping
  // wideListing leaves only name and size.
  o.sortKeys = SortKeyList::FromText("DS");
  const ListingFormat format(o);
  EXPECT_EQ(format.ColumnOrder(), "DSNH");
  EXPECT_EQ(format.Line(File("a.txt", 1234567), "C:\\X\\"), "03-05-2024 14:07:08    1,234,567   a.txt   [...A.......]");
  o.lineTracksOrder = false;
  EXPECT_EQ(format.ColumnOrder(), "NSHD");
  o.wideListing = false;
  EXPECT_EQ(format.ColumnOrder(), "NS");
  EXPECT_EQ(format.Line(File("a.txt", 5), "C:\\X\\"), "a.txt    5");
  o.sortKeys = SortKeyList::FromText("-EG");  // E gives the name column, G none
  o.lineTracksOrder = true;
  // Only E adds a column, the name, which is already in the narrow list, so the order stays NS.
  EXPECT_EQ(format.ColumnOrder(), "NS");
}

TEST(ListingLines, NamesSizesAndBareForms) {
  EngineOptions o;
  o.wideListing = false;
  const ListingFormat format(o);
  // Turning nameOnly off puts the given directory path in front of file names.
  o.nameOnly = false;
  EXPECT_EQ(format.Line(File("a.txt", 5), "C:\\Data\\"), "C:\\Data\\a.txt    5");
  EngineEntry dir = File("Sub", 4096, kAttrDirectory);
  EXPECT_EQ(format.Line(dir, "C:\\Data\\"), "Sub    4,096") << "directories show their name only";
  // With both flags a directory shows a TS= total in scaled form, 4096 giving 4.096K.
  o.subdirTotals = true;
  o.formattedSizes = true;
  EXPECT_EQ(format.Line(dir, "C:\\Data\\"), "Sub    TS=4.096K");
  // lowerCase folds the path as well as the name.
  o.lowerCase = true;
  EXPECT_EQ(format.Line(File("A.TXT", 5), "C:\\DATA\\"), "c:\\data\\a.txt    5");

  EngineOptions b;
  const ListingFormat bare(b);
  // bareMode 1 drops every column except the name.
  b.bareMode = 1;
  EXPECT_EQ(bare.Line(File("a.txt", 5), "C:\\D\\"), "a.txt");
  // percentBatch wraps the name in the quoted %1 to %4 placeholders.
  b.percentBatch = true;
  EXPECT_EQ(bare.Line(File("a.txt", 5), "C:\\D\\"), "\"%1\" a.txt \"%2\" \"%3\" \"%4\"");
  // bareMode 3 with formattedListing appends the grouped size, the attributes, and the short date
  // and time after the placeholder form.
  b.bareMode = 3;
  b.formattedListing = true;
  EXPECT_EQ(bare.Line(File("a.txt", 1500), "C:\\D\\"),
            "\"%1\" a.txt \"%2\" \"%3\" \"%4\" 1,500 [...A.......] 03-05-24 14:07");
}

}  // namespace
}  // namespace v2
