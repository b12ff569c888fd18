/*
 * Turns typed text into a full Windows path. A host path starting with a single "/" is normalised
 * and then mapped to its drive. Everything else, "//" forms included, goes to
 * DriveFiles::FullPath, whose trailing backslash is trimmed except on a root.
 */
#include "platform/full_path.h"

#include <vector>

namespace v2 {

namespace {

// "/a/./b/../c" -> "/a/c", never climbing above "/".
std::string NormalisedHostPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  // "<=" lets the piece after the last slash be read; a trailing slash gives an empty piece, which
  // is skipped.
  while (pos <= path.size()) {
    std::size_t next = path.find('/', pos);
    if (next == std::string_view::npos) next = path.size();
    const std::string_view part = path.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // For "/a/../../b" the first ".." drops "a", the second finds nothing and is ignored, so the
      // result is "/b".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (const std::string_view part : parts) (out += '/') += part;
  return out.empty() ? "/" : out;
}

}  // namespace

std::optional<std::string> FullPath(const DriveFiles& files, std::string_view path) {
  if (path.empty()) return std::nullopt;
  if (path[0] == '/' && (path.size() == 1 || path[1] != '/')) return files.Drives().ToWindows(NormalisedHostPath(path));
  auto full = files.FullPath(path);
  // A size of 3 or less keeps a root such as "X:\" whole; "X:\a\" becomes "X:\a".
  if (full && full->size() > 3 && full->back() == '\\') full->pop_back();
  return full;
}

}  // namespace v2
