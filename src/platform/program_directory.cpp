/*
 * Chooses and creates the directory where the program keeps its files, either from given inputs or
 * from the running process. FromProcess gathers environment values and the executable's directory
 * into ProgramDirectoryInputs for Locate. Locate applies the rules in order, requires an absolute
 * path, trims trailing slashes and creates the directory chain. The file also derives the
 * executable's path and base name and the directory's Windows form.
 */
#include "platform/program_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace v2 {

namespace {

// "/a//" gives "/a"; "/" stays "/".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// mkdir -p; errno on failure.
int MakeDirectories(const std::string& path) {
  // Each prefix ending before a slash is made, then the whole path: for "/a/b", "/a" then "/a/b".
  // Starting at 1 skips the empty prefix before the leading slash. New directories are owner-only,
  // and existing ones are left as they are.
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat st {};
  // EEXIST is also reported for a file, so the final check rejects a non-directory.
  if (::stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::optional<ProgramDirectory> ProgramDirectory::Locate(const ProgramDirectoryInputs& in, std::string* error) {
  std::string chosen;
  // VELLORY2_HOME needs no settings file; a relative value is rejected below instead of falling
  // through to the next rule.
  if (!in.vellory2Home.empty()) {
    chosen = in.vellory2Home;
  } else if (!in.executableDirectory.empty() &&
             ::access((in.executableDirectory + "/" + kSettingsFile).c_str(), F_OK) == 0) {
    chosen = in.executableDirectory;
  } else if (!in.xdgConfigHome.empty() && in.xdgConfigHome[0] == '/') {
    chosen = in.xdgConfigHome + "/vellory2";
  } else if (!in.userHome.empty()) {
    chosen = in.userHome + "/.config/vellory2";
  } else {
    if (error != nullptr) *error = "No program directory: neither VELLORY2_HOME nor HOME is set";
    return std::nullopt;
  }
  if (chosen[0] != '/') {
    if (error != nullptr) *error = "Program directory is not an absolute path: " + chosen;
    return std::nullopt;
  }
  chosen = WithoutTrailingSlash(chosen);
  if (const int err = MakeDirectories(chosen); err != 0) {
    if (error != nullptr) *error = "Cannot create program directory " + chosen + ": " + std::strerror(err);
    return std::nullopt;
  }
  return ProgramDirectory(chosen);
}

std::optional<ProgramDirectory> ProgramDirectory::FromProcess(const std::string& home, std::string* error) {
  ProgramDirectoryInputs in;
  in.vellory2Home = home.empty() ? Env("VELLORY2_HOME") : home;
  const std::string exe = ExecutablePath();
  const auto slash = exe.rfind('/');
  // "/prog" gives "/". An unknown path leaves the directory empty, which skips the portable rule.
  if (slash != std::string::npos) in.executableDirectory = slash == 0 ? "/" : exe.substr(0, slash);
  in.xdgConfigHome = Env("XDG_CONFIG_HOME");
  in.userHome = Env("HOME");
  return Locate(in, error);
}

std::string ProgramDirectory::WindowsPath(const DriveTable& drives) const {
  auto windows = drives.ToWindows(hostPath_);
  if (!windows) return {};
  // "X:\dir" gets its trailing backslash; "X:\" keeps the one it has.
  if (windows->back() != '\\') windows->push_back('\\');
  return *windows;
}

std::string ExecutablePath() {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // A result that fills the buffer may be cut short, so it is treated as unknown.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

std::string ExecutableBaseName(const std::string& executablePath) {
  // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole string is the base.
  std::string base = executablePath.substr(executablePath.rfind('/') + 1);
  if (base.size() > 4 && EqualsNoCase(std::string_view(base).substr(base.size() - 4), ".exe"))
    base.resize(base.size() - 4);
  return base;
}

}  // namespace v2
