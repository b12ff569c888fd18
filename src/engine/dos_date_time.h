#pragma once
// DOS dates and times, the engine's units for filtering and comparing
// (packed by DosDate and DosTime of the platform's file times).

#include <cstdint>

#include "platform/file_time.h"

namespace v2 {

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
