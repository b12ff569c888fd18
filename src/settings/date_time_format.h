#pragma once
// The clock format and the day, date and time text that the status bar, the
// error log, control-file headers and the tracking file stamp with. Owns the
// [DATETIME] section.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "settings/section_owner.h"

namespace v2 {

// "Mo" ... "Su" for 1 Monday ... 7 Sunday; "?" for anything else.
const char* ShortDayName(int dayOfWeek);

class DateTimeFormat : public SectionOwner {
 public:
  enum Flags {
    kTenths = 1,  // even tenths of a second only
    kSeconds = 2,
    kMinutes = 4,
    kHours = 8,
    kTwelveHour = 16,  // AM/PM
    kDate = 32,        // month/day/two-digit year
    kWeekday = 64,     // two letters
    kFullWeekday = 128,
  };
  static constexpr int kDt12 = 126;
  static constexpr int kDt24 = 110;
  static constexpr int kDefaultFlags = kDt12;
  // The text never holds more; the longest possible text just fits.
  static constexpr std::size_t kTextCapacity = 32;

  // What TakeTime keeps of the local time.
  struct Snapshot {
    int tenths = 0;  // milliseconds / 200: 0-4
    int second = 0;
    int minute = 0;
    int hour = 0;
    int dayOfWeek = 1;  // 1 Monday ... 7 Sunday
    int month = 1;
    int day = 1;
    int year = 80;  // modulo 100
  };

  int FormatFlags() const { return flags_; }
  void SetFormatFlags(int flags) { flags_ = flags; }
  // Show Time with AM/PM: flips the 12-hour bit, keeping the flags to 7 bits.
  void ToggleTwelveHour() { flags_ = (flags_ ^ kTwelveHour) & 127; }

  void TakeTime(const Clock& clock);
  const Snapshot& Time() const { return time_; }

  // Builds the text of the snapshot for `flags` (0: the format flags) and
  // returns its length in characters.
  std::size_t DateTimeText(int flags = 0);
  const std::string& Text() const { return text_; }

  std::string_view HeaderName() const override { return "[DATETIME]"; }
  void WriteSection(std::string& out) const override;
  // DT12, DT24, ";" and "//" comments. 3 when a command was recognised, else 0.
  int ParseCommands(std::string_view line, std::size_t& pos) override;

 private:
  int flags_ = kDefaultFlags;
  Snapshot time_;
  std::string text_;
};

}  // namespace v2
