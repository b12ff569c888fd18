/*
 * Tests ParseRestoreTime, which reads a local date and time as "YYYY-MM-DD HH:MM" or "YYYY-MM-DD
 * HH:MM:SS" and gives UTC seconds. It rejects impossible dates (29 February in a non-leap year, 31
 * April), out-of-range fields, a missing time, a 'T' separator, single-digit fields and empty
 * text.
 */
#include "session/backup_restore.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace v2::test {
namespace {

TEST(RestoreTimeTest, TakesALocalDateWithMinutesOrSeconds) {
  // Expected values go through the same LocalToUtcSeconds, so the test holds in any time zone.
  const auto local = [](int y, int mo, int d, int h, int mi, int s) {
    LocalTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    return LocalToUtcSeconds(t);
  };
  const struct {
    const char* text;
    std::optional<std::int64_t> utc;
  } cases[] = {
      {"2026-12-13 02:30", local(2026, 12, 13, 2, 30, 0)},
      {"2026-12-13 02:30:59", local(2026, 12, 13, 2, 30, 59)},
      {"2024-02-29 23:59", local(2024, 2, 29, 23, 59, 0)},
      {"2026-02-29 10:00", std::nullopt},
      {"2026-04-31 10:00", std::nullopt},
      {"2026-13-01 10:00", std::nullopt},
      {"2026-12-13 24:00", std::nullopt},
      {"2026-12-13 02:60", std::nullopt},
      {"2026-12-13 02:30:60", std::nullopt},
      {"2026-12-13", std::nullopt},
      {"2026-12-13T02:30", std::nullopt},
      {"2026-12-13 2:30", std::nullopt},
      {"2026-12-13 02:30:5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseRestoreTime(c.text), c.utc) << c.text;
    // The UTC result is turned back into local time, and its hour and minute must match the digits
    // at offsets 11 and 14 of the text; "2026-12-13 02:30" gives 2*60+30 = 150 both ways.
    if (c.utc) {
      const LocalTime back = UtcSecondsToLocal(*c.utc);
      EXPECT_EQ(back.hour * 60 + back.minute,
                std::stoi(std::string(c.text).substr(11, 2)) * 60 + std::stoi(std::string(c.text).substr(14, 2)))
          << c.text;
    }
  }
}

}  // namespace
}  // namespace v2::test
