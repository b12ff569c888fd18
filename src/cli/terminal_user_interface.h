#pragma once
// The console programs' user-interface port. On a terminal, questions and
// failure boxes are asked there; without one nobody is asked (a failure box
// answers Ignore, a Yes/No question No, a confirmation Cancel). Ctrl+C asks
// the work under way to stop.

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "services/user_interface.h"

namespace v2 {

class TerminalUserInterface : public HeadlessUserInterface {
 public:
  // interactive: answers come from `in` (a terminal); prompts go to `err`.
  TerminalUserInterface(std::istream& in, std::ostream& err, bool interactive)
      : in_(in), err_(err), interactive_(interactive) {}

  // Whether the standard input and error are a terminal.
  static bool StandardStreamsAreTerminal();
  // Ctrl+C sets the cancel request from now on.
  static void CatchInterrupt();

  MessageResult Ask(std::string_view text, std::string_view title, MessageButtons buttons,
                    MessageIcon icon) override;
  bool PollCancel() override;

  bool Interactive() const { return interactive_; }
  // Shows the prompt and reads one answer line; nothing without a terminal
  // or at the end of input.
  std::optional<std::string> ReadAnswer(std::string_view prompt);

 private:
  std::istream& in_;
  std::ostream& err_;
  bool interactive_;
};

}  // namespace v2
