#pragma once
// The Quillon2 option language: one option string at a time ("/fm/a-s/cp/s"),
// read into EngineOptions, then the settings derived from them. Pure: no
// disk, no clock; "today" and "now" come in, and /E list files go through
// the ExcludeListReader that is handed in.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/engine_options.h"
#include "engine/exclude_list.h"
#include "engine/option_number.h"
#include "platform/clock.h"

namespace v2 {

// Options given on the command line itself, not by the preset variable.
struct OptionMarkers {
  bool dateFilter = false;      // /D
  bool timeFilter = false;      // /T
  bool timeDisplay = false;     // /AFT /CT /MFT /GMT
  bool listingFormat = false;   // /W /N
  bool sortGiven = false;       // /O
  bool sortOpen = false;        // an /O without "-": keys may follow
  bool attributeList = false;   // /A
  bool excludeDisplay = false;  // /DE
};

class OptionParser {
 public:
  // `now` stands for "today" and "now" in /D and /T without digits.
  OptionParser(EngineOptions& options, const LocalTime& now, ExcludeListReader& excludeReader);

  // Reads one option string. Returns 0 or an option error kind; on error
  // FailingText() holds the string from the "/" of the failing option on.
  // Settings read before the error stay.
  int Parse(std::string_view text);
  const std::string& FailingText() const { return failingText_; }

  OptionMarkers& Markers() { return markers_; }
  // 32 when an /E argument could not be resolved, else 0.
  int ReturnBits() const { return returnBits_; }

  // The settings that follow from all option strings; once, before a scan.
  void Derive();

 private:
  enum class Mode {
    kBetween,     // before an option, at the start or after a blank
    kAfterSlash,  // a "/" was read
    kComplete,    // an option is complete: only "/" or a blank may follow
    kAttributeList,
    kChangeList,
    kSortList,
    kSize,
    kDate,
    kTime,
  };
  enum class DateForm { kNone, kAbsolute, kRelative };

  int OnBlank();
  int OnSlash();
  int OnChar(char c);
  int EndOption();
  int TakePrefix(char c);
  bool PrefixPending() const { return plus_ || minus_ || colon_; }
  void ClearPrefixes() { plus_ = minus_ = colon_ = false; }
  bool Next(std::string_view letters);

  int StartOption(char c);
  int StartOptionA(bool on);
  int StartOptionC(bool on);
  int StartOptionD(bool on);
  int StartOptionM(bool on);
  int Operation(bool& field, bool on);
  void Exclude();

  int AttributeLetter(char c);
  int ChangeLetter(char c);
  int SortLetter(char c);

  int SizeChar(char c);
  int SizeEnd();
  int DateChar(char c);
  int DateEnd();
  int AbsoluteDateChar(char c);
  int RelativeDateChar(char c);
  int SetDate(const CalendarDate& date);
  int TimeChar(char c);
  int TimeEnd();
  void SetTime(int hour, int minute);

  int CheckChangeAttributes() const;

  EngineOptions& options_;
  const LocalTime now_;
  ExcludeListReader& excludeReader_;
  OptionMarkers markers_;
  int returnBits_ = 0;
  std::string failingText_;

  // State of the string being read.
  std::string_view text_;
  std::string upper_;
  std::size_t pos_ = 0;
  std::size_t optionStart_ = 0;
  Mode mode_ = Mode::kBetween;
  bool plus_ = false, minus_ = false, colon_ = false;  // prefixes waiting for a letter
  bool optionPlus_ = false, optionMinus_ = false;      // prefixes of the current option
  OptionNumber number_;
  bool sizePlus_ = false;
  DateForm dateForm_ = DateForm::kNone;
  bool relativeBack_ = false;
  std::string digits_;  // date or time digits so far
  int group_ = 0;       // digits since the last "-" of a date
  bool colonSeen_ = false;
  bool lastColon_ = false;
};

}  // namespace v2
