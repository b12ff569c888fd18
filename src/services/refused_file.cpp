/*
 * Turns the two refusals of the text-file functions, a file that is not regular and a file that is
 * too large, into a report. The static assert keeps the "64 MB" in the message tied to
 * kMaxTextFileBytes.
 */
#include "services/refused_file.h"

#include "platform/text_file.h"
#include "services/reporter.h"

namespace v2 {

static_assert(kMaxTextFileBytes == 64u << 20, "the message names the limit");

bool ReportRefusedFile(Reporter& reporter, int kind, int error, const std::string& name) {
  if (error == kTextFileNotRegular) {
    reporter.Report(kind, "Not a Regular File: \"%s\"", name.c_str());
    return true;
  }
  if (error == kTextFileTooLarge) {
    reporter.Report(kind, "File Too Large (over 64 MB): \"%s\"", name.c_str());
    return true;
  }
  return false;
}

}  // namespace v2
