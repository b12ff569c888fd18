#include "platform/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/text.h"

namespace v2 {

namespace {

// A temporary file is the target's name, this, and kTempLetters letters or digits.
constexpr std::string_view kTempInfix = ".v2tmp-";
constexpr std::size_t kTempLetters = 6;

// Writes all of data; 0 or errno.
int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The file a path finally names, so that a symbolic link stays a link and
// its target is rewritten.
std::string FinalTarget(const std::string& hostPath) {
  char resolved[PATH_MAX];
  if (::realpath(hostPath.c_str(), resolved) != nullptr) return resolved;
  return hostPath;
}

// The mode a newly created file gets.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int HostFileExists(const std::string& hostPath) {
  struct stat st {};
  if (hostPath.empty() || ::stat(hostPath.c_str(), &st) != 0) return 0;
  return S_ISDIR(st.st_mode) ? -1 : 1;
}

int ReadWholeFile(const std::string& hostPath, std::string& out) {
  out.clear();
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      out.clear();
      return error;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return 0;
}

int WriteTextFile(const std::string& hostPath, std::string_view text) {
  std::string data;
  data.reserve(text.size() + text.size() / 32 + 16);
  for (char c : text) {
    if (c == '\n') data.push_back('\r');
    data.push_back(c);
  }
  const std::string target = FinalTarget(hostPath);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode)) return EISDIR;

  // A fresh name of our own: never a stale file or someone's link.
  std::string temp = target + std::string(kTempInfix) + std::string(kTempLetters, 'X');
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return errno;
  int error = WriteAll(fd, data);
  if (error == 0) ::fchmod(fd, existed ? (old.st_mode & 07777) : NewFileMode());
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

int RemoveTextFileLeftovers(const std::string& hostPath) {
  const auto slash = hostPath.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : hostPath.substr(0, slash == 0 ? 1 : slash);
  const std::string prefix = hostPath.substr(slash == std::string::npos ? 0 : slash + 1) + std::string(kTempInfix);
  const auto isTempName = [&](std::string_view name) {
    if (name.size() != prefix.size() + kTempLetters || !name.starts_with(prefix)) return false;
    for (char c : name.substr(prefix.size()))  // mkstemp's letters
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
  };
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const struct dirent* entry = ::readdir(dir)) {
    if (!isTempName(entry->d_name)) continue;
    struct stat st {};
    // Only a file of our own making: never a directory, a link or a device.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

int AppendToFile(const std::string& hostPath, std::string_view data, bool replace) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (replace ? O_TRUNC : O_APPEND);
  const int fd = ::open(hostPath.c_str(), flags, 0666);  // less the umask
  if (fd < 0) return errno;
  int error = WriteAll(fd, data);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

TextLines::TextLines(std::string_view text, std::size_t maxChars)
    : text_(text), maxChars_(maxChars == 0 ? 1 : maxChars) {}

bool TextLines::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', pos_);
  const bool lastLine = end == std::string_view::npos;
  if (lastLine) end = text_.size();
  std::string_view whole = text_.substr(pos_, end - pos_);
  if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
  const std::size_t pieceBytes = BytesOfChars(whole, maxChars_);
  if (pieceBytes < whole.size()) {
    line = whole.substr(0, pieceBytes);
    pos_ += pieceBytes;
    return true;
  }
  line = whole;
  pos_ = lastLine ? text_.size() : end + 1;
  return true;
}

}  // namespace v2
