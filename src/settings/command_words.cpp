/*
 * Two scanning steps for the group parsers: SkipSeparators walks over blanks and ";" until a
 * command starts or a "//" comment ends the line, and SkipMark steps over one optional mark
 * character.
 */
#include "settings/command_words.h"

#include "platform/text.h"

namespace v2 {

std::size_t SkipSeparators(std::string_view line, std::size_t pos) {
  for (;;) {
    pos = SkipBlanks(line, pos);
    // Returning the line size makes the comment look fully consumed, so a caller's parse loop ends
    // there.
    if (line.substr(pos).starts_with("//")) return line.size();
    // Each ";" is stepped over singly and blanks are skipped again, so ";;" and "; ;" both land on
    // the next command.
    if (!line.substr(pos).starts_with(";")) return pos;
    ++pos;
  }
}

std::size_t SkipMark(std::string_view line, std::size_t pos, char mark) {
  pos = SkipBlanks(line, pos);
  if (pos < line.size() && line[pos] == mark) pos = SkipBlanks(line, pos + 1);
  return pos;
}

}  // namespace v2
