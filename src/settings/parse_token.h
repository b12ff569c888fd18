#pragma once
// The one tokeniser every parser uses, and its companions.

#include <cstddef>
#include <string>
#include <string_view>

#include "services/reporter.h"

namespace v2 {

// Separators for command texts, control-file values and the file view's command line.
inline constexpr std::string_view kCommandSeparators = " \";!,><|\t\n\v\f\r";
// Separators for engine command lines, tagged-file references, addresses and program paths.
inline constexpr std::string_view kListSeparators = " \";,\t\n\v\f\r";

// Capacity of command texts, file lines and engine command lines, terminator included.
inline constexpr std::size_t kCommandCapacity = 8196;
// Capacity of a path, terminator included.
inline constexpr std::size_t kPathCapacity = 260;

enum ParseTokenFlags {
  kTokenQuoteRequired = 1,  // an opening double quote is required
  kTokenEscapes = 2,        // \" does not close a quoted token
};

// Takes one token from the front of text: a double-quoted string or an
// unquoted run ended by a separator. A character written twice in a row in
// `separators` ends a token only where it stands twice in a row in the text.
// `limit` is the destination's capacity in characters, terminator included.
// Returns 0 when a token was taken, 1 when the text was empty, -1 after
// reporting an error. `end` (optional) receives the byte offset just past
// what was consumed. Leading blanks are not skipped. A message names
// `name`, when given, in place of the text (the value of a secret setting).
int ParseToken(Reporter& reporter, std::string_view text, std::size_t* end, std::string& dest,
               std::string_view separators, std::size_t limit, int flags, std::string_view name = {});

// Replaces \" \% \\ \n \r \t; any other backslash stays. Writes at most 8195
// characters; returns the number of characters written.
std::size_t Unescape(std::string_view text, std::string& dest);

// For a path that starts (after an optional quote) with "X:\" and goes on
// with something other than a quote: cuts it at its last backslash after the
// root, re-closing a leading quote; returns 1. Anything else: unchanged, 0.
int DirectoryOf(std::string& path);

}  // namespace v2
