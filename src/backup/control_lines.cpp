#include "backup/control_lines.h"

#include <algorithm>

#include "engine/argument_table.h"
#include "platform/text.h"
#include "settings/parse_token.h"

namespace v2 {

ControlLine MakeControlLine(std::string_view text) {
  ControlLine line;
  line.text = std::string(text);
  line.backslashes = static_cast<int>(std::count(text.begin(), text.end(), '\\'));
  return line;
}

std::string_view TrimWhite(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string UpperAscii(std::string_view text) {
  std::string up(text);
  for (char& c : up) c = ToUpperAscii(c);
  return up;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

unsigned HeadingActions(std::string_view up) {
  const auto has = [&](std::string_view word) { return up.find(word) != std::string_view::npos; };
  // Program blocks, recognised before any keyword by every reader and rewritten
  // by every save: the D.EXE line written under such a heading starts with
  // "?:\", and a save drops the lines under [COMMENTS]; neither may be backed up.
  if (has("[HEADER]") || has("[D.EXE]") || has("[ALLOWED DRIVES]") || has("[COMMENTS]")) return 0;
  unsigned actions = 0;
  if (has("MKDIR") || has("MAKEDIR")) actions |= 1u << 0;
  if (has("[CLEAN]")) actions |= 1u << 1;
  if (has("TOTAL")) actions |= 1u << 2;
  if (has("COPY")) actions |= 1u << 3;
  if (has("DELETE")) actions |= 1u << 4;
  return actions;
}

bool IsPlaceholderCandidate(std::string_view t) {
  return (!t.empty() && t[0] == '?') || (t.size() > 1 && t[0] == '"' && t[1] == '?');
}

int ControlLineToken(Reporter& reporter, std::string_view trimmed, std::string& token, std::string* extras) {
  std::size_t end = 0;
  const int result = ParseToken(reporter, trimmed, &end, token, kCommandSeparators, kCommandCapacity, 0);
  if (extras != nullptr) {
    extras->clear();
    if (result >= 0) {
      // An unquoted token ends at the separator it consumed: a quote there
      // opens the extra options and stays with them.
      if (end > 0 && end <= trimmed.size() && trimmed[0] != '"' && trimmed[end - 1] == '"') --end;
      *extras = std::string(TrimWhite(trimmed.substr(std::min(end, trimmed.size()))));
    }
  }
  return result;
}

int FirstPathWord(Reporter& reporter, std::string_view options, std::string& word) {
  std::string token;
  while (!options.empty()) {
    std::size_t end = 0;
    if (ParseToken(reporter, options, &end, token, kListSeparators, kCommandCapacity, 0) < 0) return -1;
    options.remove_prefix(std::min(end, options.size()));
    if (!token.empty() && !IsOptionToken(token)) {
      word = token;
      return 1;
    }
  }
  return 0;
}

bool QuietControlLineToken(std::string_view trimmed, std::string& token, std::string& extras) {
  // The tokeniser fails on a quote never closed and on a token past its capacity.
  const bool quoted = !trimmed.empty() && trimmed[0] == '"';
  const std::size_t end = quoted ? trimmed.find('"', 1) : trimmed.find_first_of(kCommandSeparators);
  if (quoted && end == std::string_view::npos) return false;
  const std::size_t from = quoted ? 1 : 0;
  if (CharCount(trimmed.substr(from, end == std::string_view::npos ? end : end - from)) >= kCommandCapacity)
    return false;
  Reporter unheard;  // the checks above leave the tokeniser nothing to report
  return ControlLineToken(unheard, trimmed, token, &extras) >= 0;
}

bool QuietPlaceholderPath(std::string_view trimmed, std::string& token, std::string& extras) {
  return QuietControlLineToken(trimmed, token, extras) && IsPlaceholderPath(token);
}

}  // namespace v2
