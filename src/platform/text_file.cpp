#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/text.h"

namespace v2 {

namespace {

// The mode a newly created file would get; mkstemp makes 0600 instead.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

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
  data.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') data.push_back('\r');
    data.push_back(c);
  }
  std::string temp = hostPath + ".vellory2-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return errno;
  int error = ::fchmod(fd, NewFileMode()) == 0 ? 0 : errno;
  if (error == 0) error = WriteAll(fd, data);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), hostPath.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

bool TextLines::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  std::string_view rest = text_.substr(pos_);
  std::size_t lf = rest.find('\n');
  std::size_t length = lf == std::string_view::npos ? rest.size() : lf;
  const std::size_t piece = BytesOfChars(rest.substr(0, length), maxChars_);
  if (piece < length) {
    line = rest.substr(0, piece);
    pos_ += piece;
    return true;
  }
  line = rest.substr(0, length);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos_ += lf == std::string_view::npos ? length : length + 1;
  return true;
}

}  // namespace v2
