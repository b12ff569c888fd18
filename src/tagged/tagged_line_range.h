#pragma once
// The lines a tagged-file reference selects, read once and in order, for
// readers with their own line rules (the engine's /E exclude list files):
// no flow commands, no "=N" repeats, no comment or tag-prefix cleaning.
//
//   TaggedLineRange range(tagged);
//   switch (range.Open(text)) {
//     case -1: ...error reported...
//     case 0:  ...not a reference: use the text as it stands...
//     case 1:  for (std::string line; range.Next(line);) ...
//   }

#include <string>
#include <string_view>

#include "services/reporter.h"
#include "tagged/tagged_file.h"
#include "tagged/tagged_file_context.h"
#include "tagged/text_line_reader.h"

namespace v2 {

class TaggedLineRange {
 public:
  TaggedLineRange(Reporter& reporter, const TaggedFile& tagged) : reporter_(reporter), tagged_(tagged) {}

  // 1: the text is a reference and its file is open; 0: the text is not a
  // reference; -1: an error was reported (bad reference, file not readable).
  int Open(std::string_view text);

  // The next line of the range, line end removed; false after the range's
  // last line or at the end of the file (the file is then closed).
  bool Next(std::string& line);

  // Number in the file of the line last returned by Next.
  long LineNumber() const { return lineNumber_; }
  const TaggedFileContext& Context() const { return context_; }

 private:
  Reporter& reporter_;
  const TaggedFile& tagged_;
  TaggedFileContext context_;
  TextLineReader reader_;
  long lineNumber_ = 0;
};

}  // namespace v2
