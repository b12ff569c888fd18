/*
 * Reads environment variables through getenv and splits PATH at colons into its absolute entries,
 * in order; an unset PATH reads as empty and gives no directories.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace v2 {

std::optional<std::string> EnvironmentValue(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) return std::string(value);
  return std::nullopt;
}

std::vector<std::string> SearchPathDirectories() {
  std::vector<std::string> directories;
  const std::string path = EnvironmentValue("PATH").value_or(std::string());
  std::size_t pos = 0;
  // The <= visits a trailing empty entry too: "/bin:" gives "/bin", then pos 6 ends the loop.
  while (pos <= path.size()) {
    std::size_t end = path.find(':', pos);
    if (end == std::string::npos) end = path.size();
    if (end > pos && path[pos] == '/') directories.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return directories;
}

}  // namespace v2
