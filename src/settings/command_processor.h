#pragma once
// Feeds a command text to the group parsers in their fixed order:
// [OPTIONS], then [VELLORY2], [INTERNET], [DATETIME], [DISPLAY_POSITIONS].
// Used for the command line, command files and File Open.

#include <cstddef>
#include <functional>
#include <string_view>

#include "services/reporter.h"
#include "settings/command_input.h"
#include "settings/section_owner.h"

namespace v2 {

class CommandProcessor {
 public:
  static constexpr int kDone = 0;
  static constexpr int kExit = 1;    // EXIT or QUIT met; the rest was not processed
  static constexpr int kError = -2;  // a message has been reported

  CommandProcessor(Reporter& reporter, const SectionRegistry& registry, CommandInput& input)
      : reporter_(reporter), registry_(registry), input_(input) {}

  // Processes a command text: a quoted text is taken up to its closing quote.
  // `end` (optional) receives the offset in `text` just past what was taken.
  int ProcessCommands(std::string_view text, std::size_t* end = nullptr);

  // Set by backup commands that ask for an immediate run, read by start-up.
  bool ExecuteAtStart() const { return executeAtStart_; }
  void SetExecuteAtStart(bool on) { executeAtStart_ = on; }
  // Set by start-up when the command line ended with EXIT or QUIT.
  bool ExitAfterStart() const { return exitAfterStart_; }
  void SetExitAfterStart(bool on) { exitAfterStart_ = on; }

  // Empties the run list; called at the start of every command text.
  void SetRunListReset(std::function<void()> reset) { resetRunList_ = std::move(reset); }

 private:
  int ProcessLine(std::string_view line, std::string_view received);

  Reporter& reporter_;
  const SectionRegistry& registry_;
  CommandInput& input_;
  bool executeAtStart_ = false;
  bool exitAfterStart_ = false;
  std::function<void()> resetRunList_;
};

}  // namespace v2
