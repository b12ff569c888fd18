/*
 * Converts between calendar dates and a running day count so that AddDays can shift a date by any
 * number of days. The date becomes a day number, the offset is added, and the sum becomes a date
 * again. The validity checks build on the leap-year rule and the month lengths, and InDosRange
 * adds the 1980 to 2107 bounds on top of a valid date.
 */
#include "engine/dos_date_time.h"

namespace v2 {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
long long DaysFromCivil(int y, int m, int d) {
  // Counts years from March, so January and February belong to the year before and the leap day
  // falls last in the counted year; e.g. 2000-02-29 becomes y=1999 with doy=365.
  y -= m <= 2;
  // Eras of 400 years hold 146097 days; the offset for negative years makes the division round
  // down rather than toward zero.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil: 0 gives 1970-01-01, and adding 719468 makes the count start at
// 0000-03-01.
CalendarDate CivilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  CalendarDate out;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 close a March-based year, so they belong to the next calendar year, hence the
  // +1.
  out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
  return out;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Out-of-range months give 0, so IsValidDate rejects any day in them.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(const CalendarDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

bool InDosRange(const CalendarDate& date) {
  return IsValidDate(date) && date.year >= kDosFirstYear && date.year <= kDosLastYear;
}

CalendarDate AddDays(const CalendarDate& date, long long days) {
  return CivilFromDays(DaysFromCivil(date.year, date.month, date.day) + days);
}

}  // namespace v2
