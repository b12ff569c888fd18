#pragma once
// The user-interface port of the console programs. Questions go to stderr
// and are answered on the terminal; with no terminal nobody is asked: a
// failure is ignored (and counted by the caller), a refusal goes on with
// the next item, a Yes/No question is answered No and a confirmation is
// cancelled, so nothing the user wanted to confirm is done. On a terminal
// the two progress lines are redrawn in place on stderr a few times a
// second. Ctrl+C asks the work under way to stop; a second one ends the
// program.

#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/terminal.h"
#include "services/user_interface.h"

namespace v2 {

class ConsoleUserInterface : public UserInterface {
 public:
  // `interactive`: questions are asked and answered on `in`; `progress`:
  // stderr is a terminal that shows the progress lines.
  ConsoleUserInterface(std::FILE* in, std::FILE* err, bool interactive, bool progress, const Clock& clock);
  ~ConsoleUserInterface() override;
  // For this process: interactive when stdin and stderr are terminals.
  static bool StdinAndStderrAreTerminals();
  static bool StderrIsTerminal();

  MessageResult Ask(std::string_view text, std::string_view title, MessageButtons buttons, MessageIcon icon) override;
  void Beep() override;
  void SetBusyText(std::string_view) override {}
  void SetDoneText(std::string_view) override {}
  // A status text worth a line of its own (a run waiting for another one).
  void SetStatusText(std::string_view text) override;
  void StepDots() override {}
  void SetProgressLine(int line, std::string_view text) override;
  int PumpMessages(int) override { return 0; }
  bool PollCancel() override { return InterruptRequest::Requested(); }
  std::optional<ScreenSize> VirtualScreen() const override { return std::nullopt; }

  // The answer when nobody can be asked.
  static MessageResult UnattendedAnswer(MessageButtons buttons, MessageIcon icon);

 private:
  void DrawProgress();
  void ClearProgress();
  std::size_t Width() const;

  std::FILE* in_;
  std::FILE* err_;
  bool interactive_;
  bool progress_;
  const Clock& clock_;
  std::string lines_[2];
  bool drawn_ = false;
  std::int64_t lastDrawMs_ = 0;
};

}  // namespace v2
