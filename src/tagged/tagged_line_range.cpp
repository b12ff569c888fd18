/*
 * Reads the lines a reference selects straight from a TextLineReader, skipping lines before
 * startLine and stopping after endLine.
 */
#include "tagged/tagged_line_range.h"

#include "services/reporter.h"

namespace v2 {

int TaggedLineRange::Open(std::string_view text) {
  reader_.Close();
  lineNumber_ = 0;
  if (tagged_.Open(text, context_) != 0) return -1;
  if (!context_.HasFile()) return 0;
  if (!tagged_.OpenLines(context_.fileName, reader_)) {
    reporter_.Report(Reporter::kTaggedFile, "Unable to Open Input File: \"%s\"", context_.fileName.c_str());
    return -1;
  }
  return 1;
}

bool TaggedLineRange::Next(std::string& line) {
  // The context's count and any "=N" repeat play no part here; only startLine and endLine do.
  while (reader_.IsOpen() && lineNumber_ < context_.endLine) {
    if (!reader_.Next(line)) break;
    if (++lineNumber_ >= context_.startLine) return true;
  }
  reader_.Close();
  return false;
}

}  // namespace v2
