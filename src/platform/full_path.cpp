#include "platform/full_path.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/text.h"

namespace v2 {

namespace {

// Joins the components of rest onto root, dropping "." and resolving ".."
// without climbing above the root.
std::string Normalised(std::string root, std::string_view rest, char separator) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos <= rest.size()) {
    std::size_t next = rest.find(separator, pos);
    if (next == std::string_view::npos) next = rest.size();
    const std::string_view part = rest.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) root.push_back(separator);
    root.append(parts[i]);
  }
  return root;
}

bool IsDriveLetter(char c) {
  const char up = ToUpperAscii(c);
  return up >= 'A' && up <= 'Z';
}

}  // namespace

std::optional<std::string> CurrentDirectory(const DriveTable& drives) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return std::nullopt;
  return drives.ToWindows(buffer);
}

std::optional<std::string> FullPath(const DriveTable& drives, std::string_view path) {
  if (path.empty()) return std::nullopt;
  if (path[0] == '/') {
    if (path.size() > 1 && path[1] == '/') return std::nullopt;
    return drives.ToWindows(Normalised("/", path.substr(1), '/'));
  }
  std::string p(path);
  for (char& c : p)
    if (c == '/') c = '\\';

  std::string root;
  std::string rest;
  if (p.size() >= 2 && p[1] == ':' && IsDriveLetter(p[0])) {
    const char letter = ToUpperAscii(p[0]);
    root = std::string{letter, ':', '\\'};
    if (p.size() > 2 && p[2] == '\\') {
      rest = p.substr(3);
    } else {
      const auto cwd = CurrentDirectory(drives);
      rest = p.substr(2);
      if (cwd && ToUpperAscii((*cwd)[0]) == letter) rest = cwd->substr(3) + "\\" + rest;
    }
  } else {
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') return std::nullopt;
    const auto cwd = CurrentDirectory(drives);
    if (!cwd) return std::nullopt;
    root = cwd->substr(0, 3);
    rest = p[0] == '\\' ? p.substr(1) : cwd->substr(3) + "\\" + p;
  }
  return Normalised(root, rest, '\\');
}

}  // namespace v2
