#pragma once
// The lines of a control file and the rules every reader of them shares:
// trimming, headings and their action keywords, drive-placeholder lines.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "services/reporter.h"

namespace v2 {

struct ControlLine {
  std::string text;  // line end removed
  int kind = 1;
  int backslashes = 0;     // in text
  bool continues = false;  // a piece of a line too long to read whole: the next line is its rest
};
using ControlLines = std::vector<ControlLine>;

ControlLine MakeControlLine(std::string_view text);

// Changes not yet written to the control file.
struct UnsavedChanges {
  bool dexe = false;             // the D.EXE command
  bool content = false;          // D.EXE command, allowed drives, edited text
  bool selection = false;        // the selection tree
  bool multipleBackups = false;  // the MULTIBACKUPS command
  bool Any() const { return dexe || content || selection || multipleBackups; }
  void Clear() { *this = UnsavedChanges{}; }
};

// White space as the control file reader trims it (blanks and line ends).
std::string_view TrimWhite(std::string_view text);
std::string UpperAscii(std::string_view text);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

// A heading is any trimmed line beginning with "[".
inline bool IsHeading(std::string_view trimmed) { return !trimmed.empty() && trimmed[0] == '['; }

// Bit (1 << Action) for each action keyword the upper-cased heading holds:
// "MKDIR" or "MAKEDIR", "[CLEAN]" with its brackets, "TOTAL", "COPY", "DELETE".
// None for a [HEADER], [D.EXE], [ALLOWED DRIVES] or [COMMENTS] heading, whatever
// else it holds.
unsigned HeadingActions(std::string_view upperHeading);

// A line that may hold a drive placeholder: "?" first, or a quote and "?".
bool IsPlaceholderCandidate(std::string_view trimmed);

// The first path token of a trimmed line (quoted paths may hold blanks) and
// what follows it, white space skipped. Returns ParseToken's result; -1
// after a reported token error.
int ControlLineToken(Reporter& reporter, std::string_view trimmed, std::string& token, std::string* extras);

// The first word of an options text (a line's extra options or an argument
// line's value) that the engine would take as a path: the text is split as
// the engine splits its command lines, and every token must begin with "/"
// (or a quote and "/"). 1 with the word; 0 when all are options; -1 after a
// reported token error.
int FirstPathWord(Reporter& reporter, std::string_view options, std::string& word);

// Whether the token opens with the placeholder "?:\".
inline bool IsPlaceholderPath(std::string_view token) { return token.substr(0, 3) == "?:\\"; }

// ControlLineToken without reporting: false where it would fail.
bool QuietControlLineToken(std::string_view trimmed, std::string& token, std::string& extras);

// The placeholder path of a candidate line, without reporting anything:
// false for a quote that is never closed or a token that is not "?:\...".
bool QuietPlaceholderPath(std::string_view trimmed, std::string& token, std::string& extras);

}  // namespace v2
