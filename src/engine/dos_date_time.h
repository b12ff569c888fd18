#pragma once
// DOS dates and times, the engine's units for filtering and comparing.
// Date: bits 15..9 year - 1980, 8..5 month, 4..0 day.
// Time: bits 15..11 hour, 10..5 minute, 4..0 seconds / 2.

#include <cstdint>

namespace v2 {

constexpr std::uint16_t DosDate(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
constexpr std::uint16_t DosTime(int hour, int minute, int second = 0) {
  return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

inline constexpr int kDosFirstYear = 1980;
inline constexpr int kDosLastYear = 2107;
inline constexpr std::uint16_t kDosDateMin = DosDate(1980, 1, 1);    // 33
inline constexpr std::uint16_t kDosDateMax = DosDate(2107, 12, 31);  // 65439
inline constexpr std::uint16_t kDosTimeEndOfDay = DosTime(24, 0);    // 49152

struct CalendarDate {
  int year = 1980;
  int month = 1;
  int day = 1;
};

bool IsLeapYear(int year);  // Gregorian rule
int DaysInMonth(int year, int month);
bool IsValidDate(const CalendarDate& date);
// Whether the date can be held as a DOS date (1980-01-01 to 2107-12-31).
bool InDosRange(const CalendarDate& date);
// The date `days` days later (earlier when negative).
CalendarDate AddDays(const CalendarDate& date, long long days);

}  // namespace v2
