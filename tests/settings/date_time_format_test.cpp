/*
 * Tests DateTimeFormat in two roles. TakeTime stores a clock snapshot, and DateTimeText turns it
 * into text under a flag set, returning the text's length. As a section owner, it reads DT12 and
 * DT24, writes its [DATETIME] section, toggles the twelve-hour bit and follows section headers. As
 * the cases show, 128 gives the full weekday, 64 the two-letter weekday, 32 the date, 16 AM/PM, 8
 * hours, 4 minutes, 2 seconds and 1 tenths. The default 126 is 64 + 32 + 16 + 8 + 4 + 2, and 110
 * is the same without 16.
 */
#include "settings/date_time_format.h"

#include <string>

#include "support/pending_message.h"

namespace v2 {
namespace {

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so the Friday below is 5.
LocalTime At(int year, int month, int day, int hour, int minute, int second, int ms, int dayOfWeek) {
  return LocalTime{year, month, day, hour, minute, second, ms, dayOfWeek};
}

// Friday 3 July 2026, 13:05:09.450.
const LocalTime kFriday = At(2026, 7, 3, 13, 5, 9, 450, 5);

// Each case checks both the returned length and the stored text. A part with nothing after it gets
// no trailing blank. 16 alone gives nothing because AM/PM only follows hours.
TEST(DateTimeText, EveryFlagInItsPlace) {
  const struct {
    int flags;
    std::string text;
  } cases[] = {
      {0, "Fr 7/3/26 1:05:09 PM"},  // the current flags, 126 by default
      {126, "Fr 7/3/26 1:05:09 PM"},
      {110, "Fr 7/3/26 13:05:09"},
      {127, "Fr 7/3/26 1:05:09.4 PM"},
      {254, "Friday 7/3/26 1:05:09 PM"},
      {128, "Friday"},
      {64, "Fr"},
      {64 | 1, "Fr"},  // no blank: nothing follows
      {64 | 16, "Fr"},
      {96, "Fr 7/3/26"},
      {32, "7/3/26"},
      {32 | 2, "7/3/26 09"},
      {8, "13"},
      {24, "1 PM"},
      {16, ""},
      {12, "13:05"},
      {6, "05:09"},
      {10, "1309"},  // hours and seconds without minutes: no colon
      {3, "09.4"},
      {1, ""},  // tenths only with seconds
  };
  DateTimeFormat dt;
  dt.TakeTime(FixedClock(kFriday));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(dt.DateTimeText(c.flags), c.text.size());
    EXPECT_EQ(dt.Text(), c.text);
  }
}

// Hours 0 and 12 both show as 12. Hours below 12 are AM.
TEST(DateTimeText, TwelveHourClock) {
  const struct {
    int hour;
    std::string text;
  } cases[] = {{0, "12 AM"}, {1, "1 AM"}, {11, "11 AM"}, {12, "12 PM"}, {13, "1 PM"}, {23, "11 PM"}};
  DateTimeFormat dt;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hour);
    dt.TakeTime(FixedClock(At(2026, 7, 3, c.hour, 0, 0, 0, 5)));
    dt.DateTimeText(DateTimeFormat::kTwelveHour | DateTimeFormat::kHours);
    EXPECT_EQ(dt.Text(), c.text);
  }
}

// Tenths come out as even digits: 450 ms gives 4, 999 gives 8 and 199 gives 0. A weekday outside 0
// to 7 shows as "?".
TEST(DateTimeText, SnapshotFromClock) {
  const struct {
    const char* name;
    LocalTime time;
    int flags;
    std::string text;
  } cases[] = {
      {"Sunday two letters", At(2026, 7, 5, 0, 0, 0, 0, 7), 64, "Su"},
      {"Sunday in full", At(2026, 7, 5, 0, 0, 0, 0, 7), 128, "Sunday"},
      {"system Sunday 0 becomes 7", At(2026, 7, 5, 0, 0, 0, 0, 0), 64, "Su"},
      {"day out of range", At(2026, 7, 5, 0, 0, 0, 0, 9), 64 | 32, "? 7/5/26"},
      {"year 2000 two digits", At(2000, 1, 2, 0, 0, 0, 0, 7), 32, "1/2/00"},
      {"tenths are even", At(2026, 1, 1, 0, 0, 7, 999, 4), 3, "07.8"},
      {"tenths round down", At(2026, 1, 1, 0, 0, 7, 199, 4), 3, "07.0"},
      {"midnight, 12-hour", At(2026, 7, 3, 0, 0, 0, 0, 5), 126, "Fr 7/3/26 12:00:00 AM"},
      {"noon, 12-hour", At(2026, 7, 3, 12, 0, 0, 0, 5), 126, "Fr 7/3/26 12:00:00 PM"},
  };
  DateTimeFormat dt;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dt.TakeTime(FixedClock(c.time));
    dt.DateTimeText(c.flags);
    EXPECT_EQ(dt.Text(), c.text);
  }
}

// With all bits set, the longest weekday and two-digit fields give 9 + 1 + 8 + 1 + 10 + 3 = 32
// characters, which must equal kTextCapacity.
TEST(DateTimeText, LongestTextFitsWhole) {
  DateTimeFormat dt;
  dt.TakeTime(FixedClock(At(2099, 12, 31, 12, 59, 59, 999, 3)));
  EXPECT_EQ(dt.DateTimeText(255), DateTimeFormat::kTextCapacity);
  EXPECT_EQ(dt.Text(), "Wednesday 12/31/99 12:59:59.8 PM");
}

using DateTimeSection = test::PendingMessageTest;

// Returns 3 once at least one DT word is taken, in any case, and 0 otherwise. pos ends past the
// last word taken, including a trailing comment: "DT24;DT12 // note" ends at 17. A lone comment
// returns 0 but still moves pos to 7. "DT24X" is taken and leaves the X at 4.
TEST_F(DateTimeSection, Commands) {
  const struct {
    std::string line;
    int startFlags;
    int result;
    int flags;
    std::size_t end;
  } cases[] = {
      {"DT24", 126, 3, 110, 4},
      {"dt12", 110, 3, 126, 4},
      {"DT24 DT12", 126, 3, 126, 9},  // the last one wins
      {"DT24;DT12 // note", 126, 3, 126, 17},
      {"DT24X", 126, 3, 110, 4},
      {"DT2", 126, 0, 126, 0},
      {"// DT24", 126, 0, 126, 7},
      {"SD DT24", 126, 0, 126, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DateTimeFormat dt;
    dt.SetFormatFlags(c.startFlags);
    std::size_t pos = 0;
    EXPECT_EQ(dt.ParseCommands(c.line, pos), c.result);
    EXPECT_EQ(dt.FormatFlags(), c.flags);
    EXPECT_EQ(pos, c.end);
  }
  EXPECT_EQ(Pending(), "");
}

// Only bit 16 decides which word is written. The other bits are not saved, so 16 alone writes DT12
// and 111 writes DT24.
TEST_F(DateTimeSection, WrittenByTwelveHourBit) {
  const struct {
    int flags;
    std::string text;
  } cases[] = {{126, "[DATETIME]\nDT12\n\n"},
               {110, "[DATETIME]\nDT24\n\n"},
               {16, "[DATETIME]\nDT12\n\n"},
               {127 - 16, "[DATETIME]\nDT24\n\n"}};
  for (const auto& c : cases) {
    DateTimeFormat dt;
    dt.SetFormatFlags(c.flags);
    std::string out;
    dt.WriteSection(out);
    EXPECT_EQ(out, c.text) << c.flags;
  }
}

// The toggle flips bit 16 and keeps the lower seven bits: 255 becomes 127, then 127 with 16
// cleared is 111.
TEST_F(DateTimeSection, ToggleTwelveHourKeepsSevenBits) {
  DateTimeFormat dt;
  dt.ToggleTwelveHour();
  EXPECT_EQ(dt.FormatFlags(), DateTimeFormat::kDt24);
  dt.ToggleTwelveHour();
  EXPECT_EQ(dt.FormatFlags(), DateTimeFormat::kDt12);
  dt.SetFormatFlags(255);  // full weekday: dropped by the toggle
  dt.ToggleTwelveHour();
  EXPECT_EQ(dt.FormatFlags(), 111);
}

// Lines are only parsed after a [DATETIME] header, matched in any case. A header line itself
// returns 0, and any other header stops parsing again.
TEST_F(DateTimeSection, HandlerFollowsHeaders) {
  DateTimeFormat dt;
  auto handle = [&](std::string_view line) {
    std::size_t pos = 0;
    return dt.HandleSection(line, pos);
  };
  EXPECT_EQ(handle("DT24"), 0);  // no header seen yet
  EXPECT_EQ(dt.FormatFlags(), 126);
  EXPECT_EQ(handle("[datetime]"), 0);
  EXPECT_EQ(handle("DT24"), 3);
  EXPECT_EQ(dt.FormatFlags(), 110);
  EXPECT_EQ(handle("[OPTIONS]"), 0);
  EXPECT_EQ(handle("DT12"), 0);
  EXPECT_EQ(dt.FormatFlags(), 110);
}

}  // namespace
}  // namespace v2
