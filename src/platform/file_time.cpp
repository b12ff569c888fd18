/*
 * Converts between Unix seconds, 100 ns FILETIME counts and packed DOS date and time words.
 * FILETIME and Unix time convert by plain arithmetic, and the DOS conversions pass through the C
 * library's broken-down time, in local time or in UTC, with Unix seconds in between.
 */
#include "platform/file_time.h"

namespace v2 {

namespace {
constexpr std::int64_t kUnitsPerSecond = 10000000;
// 116444736000000000 / 10000000 gives 11644473600 seconds from 1601 to 1970.
constexpr std::int64_t kEpochSeconds = static_cast<std::int64_t>(kUnixEpochAsFileTime / kUnitsPerSecond);
}  // namespace

FileTime FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
  // A time before 1601 would make the unsigned result wrap, so it gives 0, the "unknown" value.
  if (seconds < -kEpochSeconds) return 0;
  // Nanoseconds are cut down to whole 100 ns units, so 250 ns adds 2, not 2.5.
  return static_cast<FileTime>(seconds + kEpochSeconds) * kUnitsPerSecond + static_cast<FileTime>(nanoseconds / 100);
}

struct timespec UnixFromFileTime(FileTime time) {
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(time / kUnitsPerSecond) - kEpochSeconds);
  ts.tv_nsec = static_cast<long>(time % kUnitsPerSecond) * 100;
  return ts;
}

bool ToDosDateTime(FileTime time, bool gmt, DosDateTime& out) {
  const time_t seconds = UnixFromFileTime(time).tv_sec;
  struct tm tm {};
  const bool converted = gmt ? ::gmtime_r(&seconds, &tm) != nullptr : ::localtime_r(&seconds, &tm) != nullptr;
  const int year = tm.tm_year + 1900;
  // A failed conversion, and every year before 1980, come out as 1980-01-01 00:00 with false.
  // FileTime 0 falls into this case, since it converts to the year 1601.
  if (!converted || year < 1980) {
    out = {DosDate(1980, 1, 1), 0};
    return false;
  }
  if (year > 2107) {
    out = {DosDate(2107, 12, 31), DosTime(23, 59, 58)};
    return false;
  }
  out.date = DosDate(year, tm.tm_mon + 1, tm.tm_mday);
  // A leap second (60) stays inside the field.
  out.time = DosTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec);
  return true;
}

FileTime FromDosDateTime(DosDateTime dos, bool gmt) {
  struct tm tm {};
  tm.tm_year = (dos.date >> 9) + 1980 - 1900;
  tm.tm_mon = ((dos.date >> 5) & 0x0F) - 1;
  tm.tm_mday = dos.date & 0x1F;
  tm.tm_hour = dos.time >> 11;
  tm.tm_min = (dos.time >> 5) & 0x3F;
  // The field holds seconds halved, so a stored 29 gives 58.
  tm.tm_sec = (dos.time & 0x1F) * 2;
  // -1 leaves mktime to choose daylight saving from the zone's rules.
  tm.tm_isdst = -1;
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 58)
    return 0;
  const struct tm asked = tm;
  const time_t seconds = gmt ? ::timegm(&tm) : ::mktime(&tm);
  // timegm and mktime normalise an out-of-range day into the next month. A changed day or month
  // therefore means the asked date did not exist.
  if (tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon) return 0;  // 31 February and the like
  return FileTimeFromUnix(seconds);
}

}  // namespace v2
