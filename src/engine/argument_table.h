#pragma once
// An engine command line split into its tokens: entry 0 is the program's
// own module path, entries 1 onward the path and option tokens.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "services/reporter.h"

namespace v2 {

struct ArgumentTable {
  // Entries including entry 0; a split that fills them all fails.
  static constexpr std::size_t kEntries = 128;
  static constexpr std::size_t kMaxTokens = kEntries - 2;  // 126
  // All token texts share one buffer of this many characters (a terminator each).
  static constexpr std::size_t kTextCapacity = 8196;

  std::vector<std::string> entries;

  std::size_t Count() const { return entries.size(); }
  const std::string& operator[](std::size_t i) const { return entries[i]; }
};

// Splits `line` with the list separators: quoted tokens keep their
// separators and lose their quotes, empty tokens are dropped. Returns 0, or
// -1 after reporting (a token error, continued with the whole line, or more
// than 126 tokens); the line must then not be run.
int SplitCommandLine(Reporter& reporter, std::string_view line, std::string_view modulePath, ArgumentTable& table);

// Whether a token is an option token: it begins with "/" or with a double
// quote and "/".
bool IsOptionToken(std::string_view token);

}  // namespace v2
