#include "settings/command_processor.h"

#include <string>

#include "platform/text.h"
#include "services/reporter.h"
#include "settings/parse_token.h"
#include "settings/secret_settings.h"

namespace v2 {

namespace {

// The groups after [OPTIONS], in the order they are asked.
constexpr SectionSlot kLaterGroups[] = {SectionSlot::Vellory2, SectionSlot::Internet, SectionSlot::DateTime,
                                        SectionSlot::DisplayPositions};

// Leftovers of one or two characters, or with a slash second or third (a
// "//" comment among them), are dropped without a word.
bool WorthReporting(std::string_view rest) {
  return CharCount(rest) >= 3 && rest[BytesOfChars(rest, 1)] != '/' && rest[BytesOfChars(rest, 2)] != '/';
}

}  // namespace

int CommandProcessor::ProcessCommands(std::string_view text, std::size_t* end) {
  executeAtStart_ = false;
  exitAfterStart_ = false;
  if (resetRunList_) resetRunList_();

  std::size_t start = SkipBlanks(text, 0);
  if (end != nullptr) *end = text.size();
  if (start >= text.size()) return kDone;

  // A cut text would lose its last commands (an EXECUTE, a BACKUP= letter)
  // and still run the rest: a text over the limit runs nothing.
  const bool quoted = text[start] == '"';
  std::string_view whole = text.substr(start + (quoted ? 1 : 0));
  if (quoted) whole = whole.substr(0, whole.find('"'));
  if (const std::size_t chars = CharCount(whole); chars >= kCommandCapacity) {
    reporter_.Report(0, "Command Text Too Long: %zu Characters (%zu Max)", chars, kCommandCapacity - 1);
    return kError;
  }

  std::string working;
  if (quoted) {
    // A missing closing quote has been reported; what was gathered is still processed.
    std::size_t tokenEnd = 0;
    ParseToken(reporter_, text.substr(start), &tokenEnd, working, kCommandSeparators, kCommandCapacity,
               kTokenQuoteRequired);
    if (end != nullptr) *end = start + tokenEnd;
  } else {
    working = std::string(whole);
  }

  if (input_.Open(working) < 0) return kError;
  std::string line;
  for (;;) {
    const int got = input_.NextLine(line);
    if (got < 0) return kError;
    if (got == 0) return kDone;
    CutToChars(line, kCommandCapacity - 1);
    while (!line.empty() && IsBlank(line.back())) line.pop_back();
    if (const int result = ProcessLine(line, working); result != kDone) return result;
  }
}

int CommandProcessor::ProcessLine(std::string_view line, std::string_view received) {
  SectionOwner* const options = registry_.Owner(SectionSlot::Options);
  std::size_t pos = 0;
  std::size_t before = std::string_view::npos;
  for (;;) {
    pos = SkipBlanks(line, pos);
    if (pos >= line.size()) return kDone;
    if (pos == before) {
      if (!WorthReporting(line.substr(pos))) return kDone;
      const std::string rest = WithSecretsHidden(line.substr(pos));
      if (input_.FromFile())
        reporter_.Report(0, "Invalid command: \"%s\" Line: %ld File: \"%s\"", rest.c_str(), input_.LastLineNumber(),
                         WithSecretsHidden(received).c_str());
      else
        reporter_.Report(0, "Invalid command: \"%s\"", rest.c_str());
      return kError;
    }
    before = pos;

    if (options != nullptr) {
      const int result = options->ParseCommands(line, pos);
      if (result == kExit) return kExit;
      if (result < 0) return kError;
    }
    for (const SectionSlot slot : kLaterGroups) {
      SectionOwner* const owner = registry_.Owner(slot);
      if (owner == nullptr) continue;
      const int result = owner->ParseCommands(line, pos);
      if (result < 0) return kError;
      if (result > 0) break;
    }
  }
}

}  // namespace v2
