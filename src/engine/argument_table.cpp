/*
 * Splits an engine command line into ArgumentTable entries with ParseToken, tracking how much of
 * the shared token buffer is used and failing on a parse error or a full table.
 */
#include "engine/argument_table.h"

#include <algorithm>

#include "platform/text.h"
#include "services/reporter.h"
#include "settings/parse_token.h"

namespace v2 {

namespace {}  // namespace

int SplitCommandLine(Reporter& reporter, std::string_view line, std::string_view modulePath, ArgumentTable& table) {
  // Any earlier entries are replaced, and entry 0 becomes the module path.
  table.entries.assign(1, std::string(modulePath));
  std::size_t pos = 0;
  while (pos < line.size() && IsWhiteSpace(line[pos])) ++pos;

  std::size_t used = 0;  // characters of the shared token buffer, terminators included
  std::string token;
  while (pos < line.size()) {
    // The room is never below 1, even when the buffer is used up.
    const std::size_t room = std::max<std::size_t>(ArgumentTable::kTextCapacity - used, 1);
    std::size_t consumed = 0;
    if (ParseToken(reporter, line.substr(pos), &consumed, token, kListSeparators, room, 0) < 0) {
      // The error report is continued with the whole command line.
      reporter.SetContinue();
      reporter.Report(0, "  Cmd: %s", std::string(line).c_str());
      return -1;
    }
    pos += consumed;
    if (token.empty()) continue;
    // Each token costs its characters plus one terminator.
    used += CharCount(token) + 1;
    table.entries.push_back(token);
    // The 127th token brings the table to 128 entries and fails.
    if (table.entries.size() >= ArgumentTable::kEntries) {  // a full table fails
      reporter.Report(Reporter::kQuillon, "%d Arguements Exceeded for all Path\\FileNames after \"%s\"",
                      static_cast<int>(ArgumentTable::kEntries), token.c_str());
      return -1;
    }
  }
  return 0;
}

bool IsOptionToken(std::string_view token) { return token.starts_with('/') || token.starts_with("\"/"); }

}  // namespace v2
