/*
 * Reads the engine option language into EngineOptions. Parse walks an upper-cased copy one
 * character at a time, routing blanks, slashes and other characters by a mode: between options,
 * after a slash, option finished, an attribute, change or sort letter list, or a size, date or
 * time value. StartOption and its helpers match multi-letter names greedily with Next and set
 * fields; the value modes build numbers, dates and times, and EndOption closes an open value.
 * Derive is a separate later pass that fills defaults implied by what markers_ recorded, which
 * Parse does not reset.
 */
#include "engine/option_parser.h"

#include <vector>

#include "engine/engine_return_code.h"
#include "engine/file_attributes.h"
#include "engine/option_errors.h"
#include "platform/text.h"

namespace v2 {

namespace {

// The largest day count accepted after /D- or /D+; a larger one fails as out of range.
constexpr long long kMaxRelativeDays = 46750;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
// Has no overflow check; it is only called on two-digit slices.
int DigitsValue(std::string_view digits) {
  int v = 0;
  for (char d : digits) v = v * 10 + (d - '0');
  return v;
}

// Attributes that /CA may change; the other display-only letters are
// accepted there and ignored.
constexpr std::uint32_t kChangeableAttributes =
    kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive | kAttrNotIndexed;

}  // namespace

OptionParser::OptionParser(EngineOptions& options, const LocalTime& now, ExcludeListReader& excludeReader)
    : options_(options), now_(now), excludeReader_(excludeReader) {}

int OptionParser::Parse(std::string_view text) {
  text_ = text;
  // Options are matched on the upper-cased copy, while text_ keeps the typed case for the /E
  // argument and the failing text.
  upper_.assign(text);
  for (char& c : upper_) c = ToUpperAscii(c);
  optionStart_ = 0;
  mode_ = Mode::kBetween;
  ClearPrefixes();
  failingText_.clear();

  int kind = 0;
  // Handlers may move pos_ forward (Next, Exclude), and the loop stops at the first error kind.
  for (pos_ = 0; pos_ < upper_.size() && kind == 0; ++pos_) {
    const char c = upper_[pos_];
    if (IsBlank(c))
      kind = OnBlank();
    else if (c == '/')
      kind = OnSlash();
    else
      kind = OnChar(c);
  }
  // A sign still pending at the end, as in "/-" or "/A+", fails; otherwise the open value is
  // closed as it would be at a blank.
  if (kind == 0) kind = PrefixPending() ? kInvalidOption : EndOption();
  if (kind == 0) kind = CheckChangeAttributes();
  // The failing text runs from the start of the failing option to the end of the line, in the case
  // it was typed.
  if (kind != 0) failingText_.assign(text_.substr(optionStart_));
  return kind;
}

int OptionParser::OnBlank() {
  if (PrefixPending()) return kInvalidOption;
  const int kind = EndOption();
  mode_ = Mode::kBetween;
  return kind;
}

int OptionParser::OnSlash() {
  if (PrefixPending()) return kInvalidOption;
  if (const int kind = EndOption()) return kind;
  optionStart_ = pos_;
  mode_ = Mode::kAfterSlash;
  const std::size_t next = pos_ + 1;
  // A slash must be followed by an option; the end of the text, another slash or a blank fails at
  // once.
  if (next >= upper_.size() || upper_[next] == '/' || IsBlank(upper_[next])) return kInvalidOption;
  return 0;
}

// Closes the option being read at a "/", a blank or the end of the string.
int OptionParser::EndOption() {
  switch (mode_) {
    case Mode::kSize: return SizeEnd();
    case Mode::kDate: return DateEnd();
    case Mode::kTime: return TimeEnd();
    default: return 0;
  }
}

int OptionParser::OnChar(char c) {
  switch (mode_) {
    case Mode::kBetween:
      // Text after a blank with no slash still starts an option, and the failing text begins at
      // its leading sign when it has one.
      if (!PrefixPending()) optionStart_ = pos_;
      [[fallthrough]];
    case Mode::kAfterSlash:
      if (c == '+' || c == '-') return TakePrefix(c);
      if (IsLetter(c) || c == '?' || c == '%') return StartOption(c);
      return kInvalidOption;
    // A finished option takes no more letters: "/WN" fails, so each option needs its own slash or
    // a blank.
    case Mode::kComplete: return kInvalidOption;
    case Mode::kAttributeList:
    case Mode::kChangeList:
    case Mode::kSortList:
      // In a list, signs apply to the next letter only, and each letter handler clears them.
      if (c == '+' || c == '-' || c == ':') return TakePrefix(c);
      if (mode_ == Mode::kAttributeList) return AttributeLetter(c);
      if (mode_ == Mode::kChangeList) return ChangeLetter(c);
      return SortLetter(c);
    case Mode::kSize: return SizeChar(c);
    case Mode::kDate: return DateChar(c);
    case Mode::kTime: return TimeChar(c);
  }
  return kInvalidOption;
}

// Each prefix once per letter; ":" reaches here only inside a list.
int OptionParser::TakePrefix(char c) {
  // The same sign twice before one letter, as in "++", fails.
  bool& flag = c == '+' ? plus_ : c == '-' ? minus_ : colon_;
  if (flag) return kInvalidOption;
  flag = true;
  return 0;
}

// Takes the given letters when they follow the current one.
bool OptionParser::Next(std::string_view letters) {
  // pos_ + 1 never exceeds the size, so at the end of the text compare simply finds no match. On a
  // match, pos_ lands on the last matched letter and the loop's increment steps past it.
  if (upper_.compare(pos_ + 1, letters.size(), letters) != 0) return false;
  pos_ += letters.size();
  return true;
}

int OptionParser::StartOption(char c) {
  // The signs before the letter become the option's own and are cleared, so a list that follows
  // starts without them. Only "-" turns an option off; optionPlus_ is read only for the date and
  // time bounds.
  optionPlus_ = plus_;
  optionMinus_ = minus_;
  ClearPrefixes();
  const bool on = !optionMinus_;
  mode_ = Mode::kComplete;
  EngineOptions& o = options_;
  switch (c) {
    case '?': o.helpRequested = on; return 0;
    case '%': o.percentBatch = on; return 0;
    case 'A': return StartOptionA(on);
    case 'B': o.bareMode = Next("A") ? (on ? 3 : 0) : (on ? 1 : 0); return 0;
    case 'C': return StartOptionC(on);
    case 'D': return StartOptionD(on);
    case 'E': Exclude(); return 0;
    case 'F':
      if (Next("S")) {
        o.formattedSizes = on;
      } else if (Next("M")) {
        o.fileManager = on;
      } else if (Next("O")) {
        // /FO turned on clears excludeDirectories and /DO turned on clears excludeFiles; Derive
        // sets both when neither is left set.
        if (on) o.excludeDirectories = false;
        o.excludeFiles = on;
      } else {
        o.formattedListing = on;
      }
      return 0;
    case 'G':
      if (!Next("MT")) return kInvalidOption;
      o.gmtTimes = on;
      markers_.timeDisplay = true;
      return 0;
    case 'I':
      if (!Next("DD")) return kInvalidOption;
      o.includeDotDirs = on;
      return 0;
    case 'K': o.confirm = Next("F") ? (on ? 2 : 0) : (on ? 1 : 0); return 0;
    case 'L': (Next("TO") ? o.lineTracksOrder : o.lowerCase) = on; return 0;
    case 'M': return StartOptionM(on);
    case 'N':
      if (Next("F")) {
        o.nonMatching = o.matchNewer = on;
      } else if (Next("M")) {
        o.nonMatching = on;
      } else {
        o.nameOnly = on;
        markers_.listingFormat = true;
      }
      return 0;
    case 'O':
      // Any /O restarts the sort keys. /-O leaves them empty (unsorted), while /O with no letters
      // gets the default order in Derive.
      o.sortKeys.Clear();
      markers_.sortGiven = true;
      markers_.sortOpen = on;
      if (on) mode_ = Mode::kSortList;
      return 0;
    case 'P':
      if (!Next("S")) return kInvalidOption;
      o.pathSearch = on;
      return 0;
    case 'R':
      if (Next("A")) return Operation(o.resetArchive, on);
      if (Next("S")) o.referenceSubdirectories = on;
      return 0;  // an R on its own does nothing
    case 'S':
      // SizeChar reads the value; with no digits, SizeEnd treats this as the subdirectories
      // switch.
      mode_ = Mode::kSize;
      number_.Reset();
      sizePlus_ = false;
      return 0;
    case 'T':
      if (Next("O")) {
        o.totalsOnly = on;
      } else if (Next("S")) {
        o.subdirTotals = on;
      } else {
        mode_ = Mode::kTime;
        digits_.clear();
        colonSeen_ = lastColon_ = false;
        markers_.timeFilter = true;
      }
      return 0;
    case 'V':
      if (!Next("ER")) return kInvalidOption;
      o.versionOnly = on;
      return 0;
    case 'W':
      o.wideListing = on;
      markers_.listingFormat = true;
      return 0;
    default: return kInvalidOption;
  }
}

int OptionParser::StartOptionA(bool on) {
  EngineOptions& o = options_;
  if (Next("N")) {
    o.alternateNames = on;
  } else if (Next("U")) {
    o.allocationUnits = on;
  } else if (Next("FT")) {
    o.fileTimeKind = on ? 1 : 0;
    markers_.timeDisplay = true;
  } else {
    // Any other /A clears all four masks before its letters are read, so /-A clears them with no
    // list.
    o.mustHaveAny = o.mustHaveAll = o.mustNotHaveAny = o.mustNotHaveAll = 0;
    markers_.attributeList = true;
    if (on) mode_ = Mode::kAttributeList;
  }
  return 0;
}

int OptionParser::StartOptionC(bool on) {
  EngineOptions& o = options_;
  if (Next("A")) {
    if (!o.fileManager) return kFileManagerRequired;
    o.attributesToAdd = o.attributesToRemove = 0;
    o.changeAttributes = on;
    if (on) mode_ = Mode::kChangeList;
    return 0;
  }
  if (Next("P")) return Operation(o.copy, on);
  if (Next("T")) {
    o.fileTimeKind = on ? 2 : 0;
    markers_.timeDisplay = true;
    return 0;
  }
  return kInvalidOption;
}

int OptionParser::StartOptionD(bool on) {
  EngineOptions& o = options_;
  // DEL is tried before DE; otherwise /DEL would be read as /DE followed by a stray L.
  if (Next("EL")) return Operation(o.deleteFiles, on);
  if (Next("E")) {
    o.displayExcludes = on;
    markers_.excludeDisplay = true;
  } else if (Next("F")) {
    o.matchDiffSize = o.matchOlder = o.matchNewer = o.nonMatching = on;
  } else if (Next("R")) {
    o.displayReference = on;
  } else if (Next("O")) {
    if (on) o.excludeFiles = false;
    o.excludeDirectories = on;
  } else {
    mode_ = Mode::kDate;
    dateForm_ = DateForm::kNone;
    digits_.clear();
    group_ = 0;
    number_.Reset();
    markers_.dateFilter = true;
  }
  return 0;
}

int OptionParser::StartOptionM(bool on) {
  EngineOptions& o = options_;
  if (Next("FT")) {
    o.fileTimeKind = on ? 3 : 0;
    markers_.timeDisplay = true;
    return 0;
  }
  // /MV sets both copy and delete, so for the /CA check it counts as both operations.
  if (Next("V")) {
    if (!o.fileManager) return kFileManagerRequired;
    o.copy = o.deleteFiles = on;
  } else if (Next("D")) {
    o.matchDiffSize = on;
  } else if (Next("S")) {
    o.matchSame = on;
  } else if (Next("N")) {
    o.matchNewer = on;
  } else if (Next("O")) {
    o.matchOlder = on;
  } else {
    o.matchSame = o.matchDiffSize = o.matchOlder = o.matchNewer = on;
  }
  return 0;
}

// File operations need the file manager, switched on earlier in the run.
int OptionParser::Operation(bool& field, bool on) {
  // fileManager must already be set, so /FM has to come before the operation, either in this call
  // or in an earlier one on the same options.
  if (!options_.fileManager) return kFileManagerRequired;
  field = on;
  return 0;
}

// /E with text takes the rest of the string as typed, "/" included.
void OptionParser::Exclude() {
  const std::size_t start = pos_ + 1;
  // /E with nothing after it, or followed by a blank or a slash, adds nothing. Otherwise the
  // argument is the rest of the typed text, so /E has to be the last option.
  if (start >= text_.size() || IsBlank(text_[start]) || text_[start] == '/') return;
  const std::string_view argument = text_.substr(start);
  pos_ = text_.size() - 1;

  std::vector<std::string> specs;
  const int result = excludeReader_.Read(argument, specs);
  // A failed read sets the invalid-path return bit and the flag Derive uses to turn deletion off.
  // When the reader returns zero, the argument itself is the single spec.
  if (result < 0) {
    returnBits_ |= kEngineInvalidPath;
    options_.excludeListFailed = true;
    return;
  }
  if (result == 0) specs.assign(1, std::string(argument));
  for (const std::string& spec : specs) options_.excludes.Add(spec);
}

int OptionParser::AttributeLetter(char c) {
  const std::uint32_t bit = AttributeOfLetter(c);
  if (bit == 0) return kInvalidOption;
  EngineOptions& o = options_;
  const int prefixes = plus_ + minus_ + colon_;
  // Exactly one sign picks the mask: "-" none of, "+" all of, ":" not all of; no sign or several
  // different signs give "any of". So "/A-S+R" puts S in mustNotHaveAny and R in mustHaveAll.
  std::uint32_t& mask = prefixes != 1 ? o.mustHaveAny
                        : minus_      ? o.mustNotHaveAny
                        : plus_       ? o.mustHaveAll
                                      : o.mustNotHaveAll;
  mask |= bit;
  ClearPrefixes();
  return 0;
}

int OptionParser::ChangeLetter(char c) {
  const std::uint32_t bit = AttributeOfLetter(c);
  if (bit == 0 || bit == kAttrDirectory) return kInvalidOption;
  if (bit & kChangeableAttributes) {
    EngineOptions& o = options_;
    // A bit moves from one set to the other, so the last mention wins: "/CA+R-R" removes R. Any
    // letter without "-", whether plain, with "+" or with ":", adds.
    std::uint32_t& set = minus_ ? o.attributesToRemove : o.attributesToAdd;
    std::uint32_t& clear = minus_ ? o.attributesToAdd : o.attributesToRemove;
    set |= bit;
    clear &= ~bit;
  }
  ClearPrefixes();
  return 0;
}

int OptionParser::SortLetter(char c) {
  const int key = SortKeyList::KeyOfLetter(c);
  if (key == 0) return kInvalidOption;
  options_.sortKeys.Add(minus_ ? -key : key);
  ClearPrefixes();
  return 0;
}

// After /S: nothing (subdirectories), or a size; "+" before the digits is
// allowed, "-" is not.
int OptionParser::SizeChar(char c) {
  // Which bound is set comes only from the sign before S: /-S sets maxSize. After S, "-" is
  // refused and "+" is allowed once, before the digits.
  if (c == '-') return kOptionOutOfRange;
  if (c == '+') {
    if (number_.Started()) return kOptionOutOfRange;
    if (sizePlus_) return kInvalidOption;
    sizePlus_ = true;
    return 0;
  }
  const int step = number_.Feed(c);
  if (step < 0) return -step;
  if (step == OptionNumber::kNotMine) {
    // A letter straight after /S is an invalid option; after digits, the unfinished-number error
    // is reported when there is one.
    if (!number_.Started()) return kInvalidOption;
    if (const int kind = number_.Finish()) return kind;
    return kInvalidOption;
  }
  std::uint64_t value = 0;
  // Every complete step overwrites the bound, so "/S1,5" leaves minSize at 1 but still fails at
  // the end for the open group.
  if (number_.TakeValue(value)) (optionMinus_ ? options_.maxSize : options_.minSize) = value;
  if (number_.Ended()) mode_ = Mode::kComplete;
  return 0;
}

int OptionParser::SizeEnd() {
  if (number_.Started()) return number_.Finish();
  options_.subdirectories = !optionMinus_;
  return 0;
}

int OptionParser::DateChar(char c) {
  switch (dateForm_) {
    case DateForm::kNone:
      // The first character fixes the form: a sign means days back or ahead, and a digit means a
      // calendar date.
      if (c == '-' || c == '+') {
        dateForm_ = DateForm::kRelative;
        relativeBack_ = c == '-';
        return 0;
      }
      if (IsDigit(c)) {
        dateForm_ = DateForm::kAbsolute;
        return AbsoluteDateChar(c);
      }
      if (c == ',' || c == '.') return kInvalidNumberFormat;
      // Any other character first sets today, then fails as an invalid option unless setting today
      // itself failed.
      if (const int kind = DateEnd()) return kind;  // /D alone is today
      return kInvalidOption;
    case DateForm::kAbsolute: return AbsoluteDateChar(c);
    case DateForm::kRelative: return RelativeDateChar(c);
  }
  return kInvalidOption;
}

// mmddyy, or groups joined by "-" in which a one-digit group gets its
// leading zero; the date is taken at the sixth digit.
int OptionParser::AbsoluteDateChar(char c) {
  if (IsDigit(c)) {
    digits_.push_back(c);
    ++group_;
    if (digits_.size() < 6) return 0;
    mode_ = Mode::kComplete;
    // Two-digit years below 80 become 20yy and the others 19yy; the six digits are month, day and
    // year.
    const int year = DigitsValue(std::string_view(digits_).substr(4, 2));
    const CalendarDate date{year < 80 ? 2000 + year : 1900 + year, DigitsValue(std::string_view(digits_).substr(0, 2)),
                            DigitsValue(std::string_view(digits_).substr(2, 2))};
    if (!IsValidDate(date)) return kOptionOutOfRange;
    return SetDate(date);
  }
  if (c == '-') {
    if (group_ == 0) return kInvalidNumberFormat;  // "--"
    // A one-digit group gets a zero before its digit, and each group must leave 2 or 4 digits in
    // all: "5-9-24" becomes "05", then "0509", then "050924", which is year 2024, month 5, day 9.
    if (group_ == 1) digits_.insert(digits_.size() - 1, 1, '0');
    group_ = 0;
    return digits_.size() == 2 || digits_.size() == 4 ? 0 : kInvalidNumberFormat;
  }
  if (c == ',' || c == '.' || c == '+') return kInvalidNumberFormat;
  // Anything else ends the date before its sixth digit (also a time written
  // straight after date digits, as in /D5-9T1300).
  return kOptionOutOfRange;
}

// A day count back ("-") or ahead ("+") of today.
int OptionParser::RelativeDateChar(char c) {
  if (c == '-' || c == '+') return kInvalidNumberFormat;
  const int step = number_.Feed(c);
  if (step < 0) return -step;
  if (step == OptionNumber::kNotMine) {
    if (const int kind = DateEnd()) return kind;
    return kInvalidOption;
  }
  std::uint64_t days = 0;
  if (number_.TakeValue(days)) {
    // Each complete count sets the date again from today: "/D-1,000" sets the date for 1 day back,
    // then for 1000. "/D-2K" ends at 2000.
    if (days > static_cast<std::uint64_t>(kMaxRelativeDays)) return kOptionOutOfRange;
    const long long signedDays = relativeBack_ ? -static_cast<long long>(days) : static_cast<long long>(days);
    if (const int kind = SetDate(AddDays({now_.year, now_.month, now_.day}, signedDays))) return kind;
  }
  if (number_.Ended()) mode_ = Mode::kComplete;
  return 0;
}

int OptionParser::DateEnd() {
  switch (dateForm_) {
    case DateForm::kNone: return SetDate({now_.year, now_.month, now_.day});
    case DateForm::kAbsolute: return kOptionOutOfRange;  // fewer than six digits
    case DateForm::kRelative: return number_.Started() ? number_.Finish() : kOptionOutOfRange;
  }
  return kOptionOutOfRange;
}

// "-" sets the upper bound, "+" with "-" both, otherwise the lower bound.
int OptionParser::SetDate(const CalendarDate& date) {
  if (!InDosRange(date)) return kOptionOutOfRange;
  const std::uint16_t dos = DosDate(date.year, date.month, date.day);
  // No "-" sets the lower bound, "-" the upper and "+-" both, so /-D sets only the upper bound.
  if (!optionMinus_ || optionPlus_) options_.sinceDate = dos;
  if (optionMinus_) options_.upToDate = dos;
  return 0;
}

// hhmm, or h:mm / hh:mm; taken at the fourth digit.
int OptionParser::TimeChar(char c) {
  if (c == '+' || c == '-') return kOptionOutOfRange;
  if (c == ':') {
    if (digits_.empty() || lastColon_ || colonSeen_) return kInvalidNumberFormat;
    // A one-digit hour is padded, so "9:30" becomes "0930"; three digits before the colon fail.
    if (digits_.size() == 1) digits_.insert(0, 1, '0');
    if (digits_.size() != 2) return kInvalidNumberFormat;
    colonSeen_ = lastColon_ = true;
    return 0;
  }
  if (IsDigit(c)) {
    digits_.push_back(c);
    lastColon_ = false;
    if (digits_.size() < 4) return 0;
    mode_ = Mode::kComplete;
    const int hour = DigitsValue(std::string_view(digits_).substr(0, 2));
    const int minute = DigitsValue(std::string_view(digits_).substr(2, 2));
    // The value is taken at the fourth digit, so "/T930" without a colon ends with three digits
    // and fails in TimeEnd.
    if (hour >= 24 || minute >= 60) return kOptionOutOfRange;
    SetTime(hour, minute);
    return 0;
  }
  if (c == ',' || c == '.') return kInvalidNumberFormat;
  if (const int kind = TimeEnd()) return kind;  // /T alone is now
  return kInvalidOption;
}

int OptionParser::TimeEnd() {
  if (!digits_.empty()) return kOptionOutOfRange;  // fewer than four digits
  SetTime(now_.hour, now_.minute);
  return 0;
}

void OptionParser::SetTime(int hour, int minute) {
  const std::uint16_t dos = DosTime(hour, minute);
  if (!optionMinus_ || optionPlus_) options_.sinceTime = dos;
  if (optionMinus_) options_.upToTime = dos;
}

int OptionParser::CheckChangeAttributes() const {
  const EngineOptions& o = options_;
  if (!o.changeAttributes) return 0;
  // Runs after each whole line, so the order of /CA and /CP or /DEL within it does not matter;
  // flags set by earlier calls count too.
  if (o.copy || o.deleteFiles) return kChangeAttributesWithCopy;
  if (o.attributesToAdd == 0 && o.attributesToRemove == 0) return kNoChangeAttributes;
  return 0;
}

void OptionParser::Derive() {
  EngineOptions& o = options_;
  if (markers_.sortOpen && o.sortKeys.Empty()) o.sortKeys = SortKeyList::FromText(EngineOptions::kDefaultSortOrder);

  // Unless /W or /N was given, in either direction, any of these turns the wide listing on: GMT or
  // a file time kind, a date or time filter, a date sort key, or an attribute filter beyond D.
  // Only wide listings have the attribute and date columns.
  if (!markers_.listingFormat) {
    const std::uint32_t masks = o.mustHaveAny | o.mustHaveAll | o.mustNotHaveAny | o.mustNotHaveAll;
    if (o.gmtTimes || o.fileTimeKind != 0 || markers_.timeFilter || markers_.dateFilter ||
        (markers_.sortGiven && o.sortKeys.Holds(SortKeyList::kDate)) ||
        (markers_.attributeList && (masks & ~kAttrDirectory) != 0))
      o.wideListing = true;
  }

  // When neither /DO nor /FO is left set, excludes apply to both directories and files.
  if (!o.excludeDirectories && !o.excludeFiles) o.excludeDirectories = o.excludeFiles = true;
  if (!markers_.excludeDisplay && !o.excludes.Empty()) o.displayExcludes = true;

  if (o.totalsOnly) o.copy = o.deleteFiles = o.changeAttributes = o.subdirTotals = false;
  // Names that were meant to be left out may be among the listed files.
  if (o.excludeListFailed) o.deleteFiles = false;

  // Unless /GMT or a file time option was given, /BA, reference comparisons and copies switch GMT
  // times on.
  if (o.bareMode == 3 && !markers_.timeDisplay) o.gmtTimes = true;
  o.referenceCompare = o.nonMatching || o.matchOlder || o.matchNewer || o.matchDiffSize || o.matchSame;
  if (o.referenceCompare && !markers_.timeDisplay) o.gmtTimes = true;
  if (o.copy && !markers_.timeDisplay) o.gmtTimes = true;

  o.filtersActive = o.AnyFilter();
}

}  // namespace v2
