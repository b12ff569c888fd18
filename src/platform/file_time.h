#pragma once
// File times as the engine counts them: 64-bit values in 100 ns units since
// 1601-01-01 UTC (Windows FILETIME), and 16-bit DOS dates and times.

#include <cstdint>
#include <ctime>

namespace v2 {

using FileTime = std::uint64_t;

// 100 ns units between 1601-01-01 and 1970-01-01.
inline constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ull;

// 0 stands for "unknown" (times before 1601 also give 0).
FileTime FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds = 0);
struct timespec UnixFromFileTime(FileTime time);

constexpr std::uint16_t DosDate(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
constexpr std::uint16_t DosTime(int hour, int minute, int second = 0) {
  return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

struct DosDateTime {
  std::uint16_t date = 0;  // bits 15-9 year-1980, 8-5 month, 4-0 day
  std::uint16_t time = 0;  // bits 15-11 hour, 10-5 minute, 4-0 seconds/2
};

// Converts to a DOS date and time in local time or, with gmt, in UTC.
// Seconds go down to the two-second step. Times outside 1980-01-01 00:00:00
// to 2107-12-31 23:59:58 are clamped to that range and return false.
bool ToDosDateTime(FileTime time, bool gmt, DosDateTime& out);

// The reverse, for the engine's date filters and tests. Returns 0 for a
// date that is not a valid calendar date.
FileTime FromDosDateTime(DosDateTime dos, bool gmt);

}  // namespace v2
