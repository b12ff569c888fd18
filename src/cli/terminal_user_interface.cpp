/*
 * Answers questions on the terminal and falls back to the headless answers of the base class when
 * the interface is not interactive or input ends. A SIGINT handler sets a flag that PollCancel
 * reads, and CatchInterrupt clears the flag before installing the handler. Ask prints the title
 * and text, then repeats its prompt until the first non-blank character of an answer matches a
 * choice.
 */
#include "cli/terminal_user_interface.h"

#include <unistd.h>

#include <csignal>
#include <vector>

#include "platform/text.h"

namespace v2 {

namespace {

// Shared by the handler, CatchInterrupt and PollCancel; volatile sig_atomic_t is the type a signal
// handler may portably write.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

// Message box texts break lines the Windows way.
std::string TerminalText(std::string_view text) {
  // Drops every '\r', so "a\r\nb" becomes "a\nb".
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

struct Choice {
  char key;
  MessageResult result;
};

}  // namespace

bool TerminalUserInterface::StandardStreamsAreTerminal() {
  return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1;
}

void TerminalUserInterface::CatchInterrupt() {
  interrupted = 0;
  std::signal(SIGINT, OnInterrupt);
}

bool TerminalUserInterface::PollCancel() { return interrupted != 0; }

// The prompt is flushed before reading, because the user sees it only then. At end of input a
// newline is written so that later output starts on a fresh line, and nullopt makes Ask fall back
// to the headless answer.
std::optional<std::string> TerminalUserInterface::ReadAnswer(std::string_view prompt) {
  if (!interactive_) return std::nullopt;
  err_ << prompt;
  err_.flush();
  std::string answer;
  if (!std::getline(in_, answer)) {
    err_ << '\n';
    return std::nullopt;
  }
  return answer;
}

MessageResult TerminalUserInterface::Ask(std::string_view text, std::string_view title, MessageButtons buttons,
                                         MessageIcon icon) {
  if (!interactive_) return HeadlessUserInterface::Ask(text, title, buttons, icon);
  std::vector<Choice> choices;
  std::string prompt;
  switch (buttons) {
    // An Ok box only shows the message and reads nothing.
    case MessageButtons::Ok:
      err_ << title << ": " << TerminalText(text) << '\n';
      return MessageResult::Ok;
    case MessageButtons::OkCancel:
      choices = {{'o', MessageResult::Ok}, {'c', MessageResult::Cancel}};
      prompt = "[o]k or [c]ancel? ";
      break;
    case MessageButtons::AbortRetryIgnore:
      choices = {{'a', MessageResult::Abort}, {'r', MessageResult::Retry}, {'i', MessageResult::Ignore}};
      prompt = "[a]bort, [r]etry or [i]gnore? ";
      break;
    case MessageButtons::YesNo:
      choices = {{'y', MessageResult::Yes}, {'n', MessageResult::No}};
      prompt = "[y]es or [n]o? ";
      break;
    case MessageButtons::YesNoCancel:
      choices = {{'y', MessageResult::Yes}, {'n', MessageResult::No}, {'c', MessageResult::Cancel}};
      prompt = "[y]es, [n]o or [c]ancel? ";
      break;
  }
  err_ << title << ": " << TerminalText(text) << '\n';
  // Loops until a key matches: "  Yes" gives 'y' and Yes; an empty or blank line gives '\0', which
  // matches no key, so the prompt is shown again.
  for (;;) {
    const auto answer = ReadAnswer(prompt);
    if (!answer) return HeadlessUserInterface::Ask(text, title, buttons, icon);
    const std::size_t at = SkipBlanks(*answer, 0);
    const char key = at < answer->size() ? ToLowerAscii((*answer)[at]) : '\0';
    for (const Choice& choice : choices)
      if (choice.key == key) return choice.result;
  }
}

}  // namespace v2
