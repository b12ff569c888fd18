/*
 * Turns an option error kind into the message shown for it: OptionErrorText maps each kind to a
 * fixed prefix, with any unlisted kind getting the unknown-type text, and OptionErrorMessage
 * appends the failing option text.
 */
#include "engine/option_errors.h"

#include "platform/text.h"

namespace v2 {

const char* OptionErrorText(int kind) {
  switch (kind) {
    case kOptionOk: return "";
    case kInvalidOption: return "Invalid option: ";
    case kOptionOutOfRange: return "Option out of Range: ";
    case kInvalidNumberFormat: return "Invalid Number Format: ";
    case kTooManyDigits: return "Too many digits: ";
    case kTooManyDrives: return "Too many drives specified: ";
    case kChangeAttributesWithCopy: return "Change Attributes with Copy/Delete: ";
    case kNoChangeAttributes: return "No/Invalid Change Attributes specified: ";
    case kFileManagerRequired: return "File Manager Required (/FM): ";
    case kOutputFileFailed: return "Unable to open output file: ";
    default: return "Unknown Error type: ";
  }
}

std::string OptionErrorMessage(int kind, std::string_view failingText) {
  // The prefix already ends in a space and the format adds one more, so two blanks separate the
  // prefix and the failing text.
  return Format("%s %s", OptionErrorText(kind), std::string(failingText).c_str());
}

}  // namespace v2
