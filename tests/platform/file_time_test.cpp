/*
 * Checks conversions between FileTime, Unix time and the DOS date and time fields. These include
 * the 1980 to 2107 clamping, the two-second steps of DOS times, a rejected invalid date, and local
 * time taken from TZ.
 */
#include "platform/file_time.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace v2 {
namespace {

// Builds a FileTime from a UTC calendar time. timegm reads tm as UTC whatever the local zone is.
FileTime Utc(int y, int mo, int d, int h, int mi, int s) {
  struct tm tm {};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return FileTimeFromUnix(::timegm(&tm));
}

TEST(FileTime, UnixRoundTrip) {
  EXPECT_EQ(FileTimeFromUnix(0), kUnixEpochAsFileTime);
  // FileTime counts 100 ns units: 1 s adds 10000000, and 500 ns adds 5.
  EXPECT_EQ(FileTimeFromUnix(1, 500), kUnixEpochAsFileTime + 10000000 + 5);
  const struct timespec ts = UnixFromFileTime(FileTimeFromUnix(1700000000, 123456700));
  EXPECT_EQ(ts.tv_sec, 1700000000);
  EXPECT_EQ(ts.tv_nsec, 123456700);
  // 11644473600 s lie between 1601 and 1970, so one second earlier clamps to 0.
  EXPECT_EQ(FileTimeFromUnix(-11644473601), 0u);  // before 1601
}

TEST(FileTime, DosEdgesAndTwoSecondSteps) {
  struct Case {
    FileTime time;
    bool inRange;
    std::uint16_t date;
    std::uint16_t dosTime;
  };
  // In the date field, the year minus 1980 sits from bit 9, the month from bit 5 and the day in
  // the low bits. In the time field, hours sit from bit 11, minutes from bit 5, and seconds / 2 in
  // the low bits, so both 31 s and 30 s give 15.
  const Case cases[] = {
      {Utc(1980, 1, 1, 0, 0, 0), true, 0x0021, 0x0000},
      {Utc(1979, 12, 31, 23, 59, 59), false, 0x0021, 0x0000},  // clamped up
      {Utc(2107, 12, 31, 23, 59, 59), true, 0xFF9F, 0xBF7D},   // 59 s -> 58 s
      {Utc(2108, 1, 1, 0, 0, 0), false, 0xFF9F, 0xBF7D},       // clamped down
      {Utc(2020, 6, 15, 13, 45, 31), true, static_cast<std::uint16_t>((40 << 9) | (6 << 5) | 15),
       static_cast<std::uint16_t>((13 << 11) | (45 << 5) | 15)},
      {Utc(2020, 6, 15, 13, 45, 30), true, static_cast<std::uint16_t>((40 << 9) | (6 << 5) | 15),
       static_cast<std::uint16_t>((13 << 11) | (45 << 5) | 15)},
  };
  for (const Case& c : cases) {
    DosDateTime dos;
    EXPECT_EQ(ToDosDateTime(c.time, true, dos), c.inRange);
    EXPECT_EQ(dos.date, c.date);
    EXPECT_EQ(dos.time, c.dosTime);
  }
  DosDateTime dos;
  ASSERT_TRUE(ToDosDateTime(Utc(2020, 6, 15, 13, 45, 31), true, dos));
  EXPECT_EQ(FromDosDateTime(dos, true), Utc(2020, 6, 15, 13, 45, 30));
  // There is no 31 February, so the result is 0.
  EXPECT_EQ(FromDosDateTime({static_cast<std::uint16_t>((40 << 9) | (2 << 5) | 31), 0}, true), 0u);  // 31 Feb
}

TEST(FileTime, LocalTimeFollowsTheZone) {
  const char* old = std::getenv("TZ");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("TZ", "EST5", 1);
  ::tzset();
  DosDateTime local;
  ASSERT_TRUE(ToDosDateTime(Utc(2020, 1, 1, 3, 0, 0), false, local));
  EXPECT_EQ(local.date, (39 << 9) | (12 << 5) | 31);  // still 2019-12-31 there
  EXPECT_EQ(local.time >> 11, 22);
  EXPECT_EQ(FromDosDateTime(local, false), Utc(2020, 1, 1, 3, 0, 0));
  if (old != nullptr)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace v2
