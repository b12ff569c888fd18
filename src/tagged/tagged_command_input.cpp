/*
 * Drives TaggedFile's delivery cycle behind CommandInput: NextLine returns 1 for each delivered
 * line, 0 once all are delivered, and -1 after a failure.
 */
#include "tagged/tagged_command_input.h"

namespace v2 {

int TaggedCommandInput::Open(std::string_view text) {
  text_ = std::string(TrimWhiteSpace(text));
  open_ = tagged_.Open(text_, context_) == 0;
  return open_ ? 0 : -1;
}

int TaggedCommandInput::NextLine(std::string& line) {
  if (!open_ || context_.delivered >= context_.count) return 0;
  // The line starts as the text itself, and ReadLine leaves it unchanged when there is no file, so
  // plain text is delivered once because count stays 1.
  line = text_;
  bool flowCommand = false;
  if (!tagged_.ReadLine(context_, line) || !tagged_.ProcessLine(context_, line, flowCommand)) {
    open_ = false;  // the rest of the input is not run
    return -1;
  }
  if (context_.HasFile()) TaggedFile::AdvanceLine(context_);
  ++context_.delivered;
  return 1;
}

}  // namespace v2
