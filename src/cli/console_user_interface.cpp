/*
 * A console user interface for the core. Message boxes are printed on the error stream with their
 * title and text. When interactive, they are answered by typing a button's letter on the input
 * stream; otherwise, or at end of input, a fixed unattended answer is chosen and printed. Status
 * text is printed as plain lines, and two progress lines are redrawn in place with ANSI escapes at
 * most every 200 ms. Ask and SetStatusText erase any drawn progress lines first so their text is
 * not overwritten by the next redraw; the destructor erases them too.
 */
#include "cli/console_user_interface.h"

#include "platform/terminal.h"
#include "platform/text.h"

namespace v2 {

namespace {

constexpr std::int64_t kRedrawIntervalMs = 200;

// Message box text as console lines.
std::string ConsoleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Drops the CR of each CRLF pair and keeps lone CRs; "a\r\nb" becomes "a\nb".
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

const char* Prompt(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return "[Enter] ";
    case MessageButtons::OkCancel: return "[O]K, [C]ancel? ";
    case MessageButtons::AbortRetryIgnore: return "[A]bort, [R]etry, [I]gnore? ";
    // The y/N prompt marks No as the default: an empty line answers No.
    case MessageButtons::YesNo: return "[y/N] ";
    case MessageButtons::YesNoCancel: return "[Y]es, [N]o, [C]ancel? ";
  }
  return "? ";
}

const char* AnswerName(MessageResult result) {
  switch (result) {
    case MessageResult::Ok: return "OK";
    case MessageResult::Cancel: return "Cancel";
    case MessageResult::Abort: return "Abort";
    case MessageResult::Retry: return "Retry";
    case MessageResult::Ignore: return "Ignore";
    case MessageResult::Yes: return "Yes";
    case MessageResult::No: return "No";
  }
  return "";
}

// The answer a typed line gives, or nothing when it fits none of the buttons.
std::optional<MessageResult> ParseAnswer(const std::string& line, MessageButtons buttons) {
  const std::size_t at = SkipBlanks(line, 0);
  const char c = at < line.size() ? ToUpperAscii(line[at]) : '\0';
  switch (buttons) {
    // An OK box accepts any line, even an empty one.
    case MessageButtons::Ok: return MessageResult::Ok;
    case MessageButtons::OkCancel:
      if (c == 'O') return MessageResult::Ok;
      if (c == 'C') return MessageResult::Cancel;
      break;
    case MessageButtons::AbortRetryIgnore:
      if (c == 'A') return MessageResult::Abort;
      if (c == 'R') return MessageResult::Retry;
      if (c == 'I') return MessageResult::Ignore;
      break;
    case MessageButtons::YesNo:
      if (c == 'Y') return MessageResult::Yes;
      // An empty or blank line answers No, matching the [y/N] prompt.
      if (c == 'N' || c == '\0' || c == '\n') return MessageResult::No;
      break;
    case MessageButtons::YesNoCancel:
      if (c == 'Y') return MessageResult::Yes;
      if (c == 'N') return MessageResult::No;
      if (c == 'C') return MessageResult::Cancel;
      break;
  }
  // Returning nothing makes Ask print the prompt again.
  return std::nullopt;
}

}  // namespace

ConsoleUserInterface::ConsoleUserInterface(std::FILE* in, std::FILE* err, bool interactive, bool progress,
                                           const Clock& clock)
    : in_(in), err_(err), interactive_(interactive), progress_(progress), clock_(clock) {}

ConsoleUserInterface::~ConsoleUserInterface() { ClearProgress(); }

// Descriptors 0 and 2 are standard input and standard error.
bool ConsoleUserInterface::StdinAndStderrAreTerminals() { return IsTerminal(0) && IsTerminal(2); }

bool ConsoleUserInterface::StderrIsTerminal() { return IsTerminal(2); }

MessageResult ConsoleUserInterface::UnattendedAnswer(MessageButtons buttons, MessageIcon icon) {
  // A refusal of one item (an error box with OK) goes on with the next.
  if (buttons == MessageButtons::OkCancel && icon == MessageIcon::Error) return MessageResult::Ok;
  // Every other case takes the headless interface's answer for the same buttons and icon.
  return HeadlessUserInterface().Ask({}, {}, buttons, icon);
}

MessageResult ConsoleUserInterface::Ask(std::string_view text, std::string_view title, MessageButtons buttons,
                                        MessageIcon icon) {
  ClearProgress();
  // The title is printed with a bounded length because a string_view need not end in a null
  // character.
  std::fprintf(err_, "%.*s\n%s\n", int(title.size()), title.data(), ConsoleText(text).c_str());
  if (interactive_) {
    for (;;) {
      std::fputs(Prompt(buttons), err_);
      std::fflush(err_);
      char buffer[256];
      // A line longer than the buffer arrives in pieces, and each piece is parsed as an answer of
      // its own.
      if (std::fgets(buffer, sizeof buffer, in_) == nullptr) break;  // end of input: nobody answers
      if (const auto answer = ParseAnswer(buffer, buttons)) return *answer;
    }
    // Ends the prompt line left open at end of input, before the unattended answer is printed.
    std::fputc('\n', err_);
  }
  const MessageResult answer = UnattendedAnswer(buttons, icon);
  // The unattended answer is printed so the error stream shows what was chosen.
  std::fprintf(err_, "-> %s (no one to ask)\n", AnswerName(answer));
  std::fflush(err_);
  return answer;
}

void ConsoleUserInterface::Beep() {
  if (!interactive_) return;
  std::fputc('\a', err_);
  std::fflush(err_);
}

void ConsoleUserInterface::SetStatusText(std::string_view text) {
  if (text.empty()) return;
  ClearProgress();
  std::fprintf(err_, "%.*s\n", int(text.size()), text.data());
  std::fflush(err_);
}

void ConsoleUserInterface::SetProgressLine(int line, std::string_view text) {
  if (!progress_) return;
  lines_[line & 1] = std::string(text);
  // Both lines empty means there is no progress to show, so the drawn lines are erased.
  if (lines_[0].empty() && lines_[1].empty()) {
    ClearProgress();
    return;
  }
  const std::int64_t now = clock_.TickMs();
  // The first draw happens at once. Later updates within 200 ms only store their text, which
  // appears at the next redraw, so a burst of updates costs one redraw.
  if (drawn_ && now - lastDrawMs_ < kRedrawIntervalMs) return;
  lastDrawMs_ = now;
  DrawProgress();
}

std::size_t ConsoleUserInterface::Width() const {
  const std::optional<std::size_t> columns = TerminalColumns(err_);
  // One column is left free so a full-width line does not wrap; the width is 79 when it is unknown
  // or at most 1.
  if (columns && *columns > 1) return *columns - 1;
  return 79;
}

void ConsoleUserInterface::DrawProgress() {
  // A line wider than the terminal would wrap and break the redraw in place.
  std::string text[2] = {lines_[0], lines_[1]};
  for (std::string& t : text) CutToChars(t, Width());
  // After the first draw, the cursor first moves up one line; then each line is cleared to its end
  // and rewritten. The cursor stays at the end of the second line, which the next redraw and
  // ClearProgress rely on.
  std::fprintf(err_, "%s\r\x1b[K%s\n\x1b[K%s", drawn_ ? "\x1b[1A" : "", text[0].c_str(), text[1].c_str());
  std::fflush(err_);
  drawn_ = true;
}

void ConsoleUserInterface::ClearProgress() {
  if (!drawn_) return;
  // Erases the second line, moves up and erases the first, leaving the cursor at the start of the
  // first line for the next output.
  std::fputs("\r\x1b[K\x1b[1A\r\x1b[K", err_);
  std::fflush(err_);
  drawn_ = false;
}

}  // namespace v2
