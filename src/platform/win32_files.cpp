/*
 * Maps Windows paths, with optional surrounding quotes, to host paths through the drive table, and
 * tells files from directories there.
 */
#include "platform/win32_files.h"

#include <sys/stat.h>

namespace v2 {

std::string_view Unquoted(std::string_view path) {
  if (!path.empty() && path.front() == '"') {
    path.remove_prefix(1);
    if (!path.empty() && path.back() == '"') path.remove_suffix(1);
  }
  return path;
}

std::optional<std::string> Win32Files::ToHost(std::string_view windowsPath) const {
  return drives_.ToHost(Unquoted(windowsPath));
}

int Win32Files::FileExists(std::string_view windowsPath) const {
  const auto host = ToHost(windowsPath);
  if (!host) return 0;
  struct stat st {};
  if (::stat(host->c_str(), &st) != 0) return 0;
  // stat follows symlinks, so a link to a directory reports -1.
  return S_ISDIR(st.st_mode) ? -1 : 1;
}

}  // namespace v2
