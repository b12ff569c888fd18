#pragma once
// Option error kinds of the engine option language and their texts.

#include <string>
#include <string_view>

namespace v2 {

enum OptionErrorKind {
  kOptionOk = 0,
  kInvalidOption = 1,
  kOptionOutOfRange = 2,
  kInvalidNumberFormat = 3,
  kTooManyDigits = 4,
  kTooManyDrives = 5,  // kept in the table; no option raises it
  kChangeAttributesWithCopy = 6,
  kNoChangeAttributes = 7,
  kFileManagerRequired = 8,
  kOutputFileFailed = 9,  // kept in the table; no option raises it
};

// The kind's text; each ends in a space.
const char* OptionErrorText(int kind);

// The message for a kind and the failing text ("%s %s").
std::string OptionErrorMessage(int kind, std::string_view failingText);

}  // namespace v2
