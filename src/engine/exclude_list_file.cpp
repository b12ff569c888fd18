/*
 * Reads an /E list file through a tagged-line range and turns each selected line into an exclude
 * spec. The range opens the reference, and each line it yields is cut down to its bare name.
 */
#include "engine/exclude_list_file.h"

#include "tagged/tagged_file.h"
#include "tagged/tagged_line_range.h"

namespace v2 {

std::optional<std::string> ExcludeSpecOfLine(std::string_view line) {
  // Text after "//" is a comment and is dropped before trimming.
  if (const std::size_t comment = line.find("//"); comment != std::string_view::npos) line = line.substr(0, comment);
  line = TrimWhiteSpace(line);
  if (line.empty()) return std::nullopt;
  std::string_view name;
  if (line.front() == '"') {
    const std::size_t close = line.find('"', 1);
    // A quoted name runs to the closing quote, or to the end of the line when none follows, so
    // names with blanks survive.
    name = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  } else {
    // An unquoted name ends at the first blank or tab.
    name = line.substr(0, line.find_first_of(" \t"));
  }
  // The size, attributes, date and time a bare listing writes behind the
  // name are not needed to exclude it.
  if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
  if (const std::size_t slash = name.rfind('\\'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

int ExcludeListFileReader::Read(std::string_view text, std::vector<std::string>& specs) {
  TaggedLineRange range(reporter_, tagged_);
  const int opened = range.Open(text);
  // 0 (not a reference) and -1 (error already reported) pass through unchanged, and nothing is
  // appended in either case.
  if (opened <= 0) return opened;
  for (std::string line; range.Next(line);)
    if (auto spec = ExcludeSpecOfLine(line)) specs.push_back(std::move(*spec));
  return 1;
}

}  // namespace v2
