/*
 * Keeps a snapshot of the local time and renders it as text under bit flags. TakeTime copies the
 * clock into time_, and DateTimeText builds text_ from time_, so the text shows the time of the
 * last TakeTime and a caller takes the time first. WriteSection and ParseCommands carry the format
 * through the [DATETIME] section as DT12 or DT24.
 */
#include "settings/date_time_format.h"

#include "platform/text.h"
#include "settings/command_words.h"

namespace v2 {

namespace {

constexpr const char* kFullNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr const char* kShortNames[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};

}  // namespace

// A day outside 1-7 gives "?" instead of indexing past the table.
const char* ShortDayName(int dayOfWeek) { return dayOfWeek >= 1 && dayOfWeek <= 7 ? kShortNames[dayOfWeek - 1] : "?"; }

void DateTimeFormat::TakeTime(const Clock& clock) {
  const LocalTime now = clock.Now();
  // Fifths of a second: 999 ms gives 4. DateTimeText doubles the value, so the shown digit is one
  // of 0, 2, 4, 6 or 8.
  time_.tenths = now.millisecond / 200;
  time_.second = now.second;
  time_.minute = now.minute;
  time_.hour = now.hour;
  // The clock's day 0 becomes 7, the Sunday slot of the name tables.
  time_.dayOfWeek = now.dayOfWeek == 0 ? 7 : now.dayOfWeek;
  time_.month = now.month;
  time_.day = now.day;
  // Only the last two digits are kept, and the date prints them with "%02d", so a year ending in
  // 05 shows "05".
  time_.year = now.year % 100;
}

std::size_t DateTimeFormat::DateTimeText(int flags) {
  if (flags == 0) flags = flags_;
  const Snapshot& t = time_;
  std::string& out = text_;
  out.clear();

  if (flags & (kWeekday | kFullWeekday)) {
    if (t.dayOfWeek >= 1 && t.dayOfWeek <= 7)
      out += (flags & kFullWeekday) ? kFullNames[t.dayOfWeek - 1] : kShortNames[t.dayOfWeek - 1];
    else
      out += "?";
    // A space is added only when a later part follows, so the text never ends in a blank.
    if (flags & (kDate | kHours | kMinutes | kSeconds)) out += " ";
  }
  if (flags & kDate) {
    out += Format("%d/%d/%02d", t.month, t.day, t.year);
    if (flags & (kHours | kMinutes | kSeconds)) out += " ";
  }
  int hour = t.hour;
  const char* half = "AM";
  // Twelve-hour example: hour 0 shows "12 AM", 12 shows "12 PM" and 13 shows "1 PM". An hour
  // outside 0-23 is left unchanged and keeps "AM".
  if (flags & kTwelveHour) {
    if (hour == 0) {
      hour = 12;
    } else if (hour == 12) {
      half = "PM";
    } else if (hour > 12 && hour <= 23) {
      hour -= 12;
      half = "PM";
    }
  }
  if (flags & kHours) out += Format("%d", hour);
  if ((flags & kHours) && (flags & kMinutes)) out += ":";
  if (flags & kMinutes) out += Format("%02d", t.minute);
  if ((flags & kMinutes) && (flags & kSeconds)) out += ":";
  if (flags & kSeconds) out += Format("%02d", t.second);
  // Tenths are written only after seconds, as ".0" to ".8".
  if ((flags & kSeconds) && (flags & kTenths)) out += Format(".%d", 2 * t.tenths);
  if ((flags & kTwelveHour) && (flags & kHours)) out += Format(" %s", half);

  // Keeps the text within kTextCapacity characters; the returned count is taken after the cut.
  CutToChars(out, kTextCapacity);
  return CharCount(out);
}

void DateTimeFormat::WriteSection(std::string& out) const {
  out += "[DATETIME]\n";
  // Only the 12-hour bit decides the written word, so other custom bits set through SetFormatFlags
  // come back as the full DT12 or DT24 set when the file is read.
  out += (flags_ & kTwelveHour) ? "DT12\n" : "DT24\n";
  out += "\n";
}

int DateTimeFormat::ParseCommands(std::string_view line, std::size_t& pos) {
  int result = kNothing;
  for (;;) {
    pos = SkipSeparators(line, pos);
    const std::string_view rest = line.substr(pos);
    if (StartsWithNoCase(rest, "DT24")) {
      // Each command replaces all the flags rather than one bit, so the last DT command on a line
      // wins.
      flags_ = kDt24;
      pos += 4;
      result = kRecognised;
    } else if (StartsWithNoCase(rest, "DT12")) {
      flags_ = kDt12;
      pos += 4;
      result = kRecognised;
    } else {
      return result;
    }
  }
}

}  // namespace v2
