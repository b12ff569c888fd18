/*
 * Converts between the C library's broken-down local time and LocalTime, whose years are full,
 * months start at 1 and weekdays run from 1 Monday to 7 Sunday. SystemClock reads the wall clock
 * for Now and the steady clock for its ticks. LocalToUtcSeconds rejects any time that mktime had
 * to normalise. DayOfWeek computes the weekday arithmetically, without the C library.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace v2 {

namespace {

LocalTime FromTm(const std::tm& tm) {
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  // tm_wday counts from 0 for Sunday, which becomes 7; the other days keep their numbers.
  t.dayOfWeek = tm.tm_wday == 0 ? 7 : tm.tm_wday;
  return t;
}

}  // namespace

LocalTime SystemClock::Now() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // to_time_t drops the fraction, so the milliseconds within the second are taken separately.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm tm{};
  localtime_r(&seconds, &tm);
  LocalTime t = FromTm(tm);
  t.millisecond = static_cast<int>(ms.count());
  return t;
}

std::optional<std::int64_t> LocalToUtcSeconds(const LocalTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // -1 lets mktime decide whether daylight saving is in effect.
  tm.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&tm);
  // mktime moves what is out of range on (31 April is 1 May): no such time.
  if (seconds == static_cast<std::time_t>(-1) || tm.tm_year != local.year - 1900 || tm.tm_mon != local.month - 1 ||
      tm.tm_mday != local.day || tm.tm_min != local.minute || tm.tm_sec != local.second)
    return std::nullopt;
  return static_cast<std::int64_t>(seconds);
}

LocalTime UtcSecondsToLocal(std::int64_t utcSeconds) {
  const std::time_t seconds = static_cast<std::time_t>(utcSeconds);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return FromTm(tm);
}

// The steady clock never jumps when the wall clock is set.
std::int64_t SystemClock::TickMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t SystemClock::TickNs() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int DayOfWeek(int year, int month, int day) {
  // Sakamoto's method: 0 Sunday ... 6 Saturday.
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as months of the previous year, so a leap day falls at the end of
  // the counted year.
  if (month < 3) year -= 1;
  // (month + 11) % 12 is month - 1 for months 1-12, so January uses offsets[0] and March uses
  // offsets[2].
  const int w = (year + year / 4 - year / 100 + year / 400 + offsets[(month + 11) % 12] + day) % 7;
  // Sunday's 0 becomes 7 to match LocalTime's numbering.
  return w == 0 ? 7 : w;
}

}  // namespace v2
