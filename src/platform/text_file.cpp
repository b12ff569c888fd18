#include "platform/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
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

// Opens a file with O_NONBLOCK, so a FIFO without a writer (or a device)
// cannot stop the program, and keeps it only when it is a regular file.
// 0 with fd and st set, EISDIR, kTextFileNotRegular or errno.
int OpenFile(const std::string& hostPath, int flags, int& fd, struct stat& st, mode_t newMode = 0666) {
  fd = ::open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, newMode);
  // A FIFO without a reader, a socket, a device with nothing behind it.
  if (fd < 0) return errno == ENXIO ? kTextFileNotRegular : errno;
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    error = kTextFileNotRegular;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;  // plain reads and writes from here on
  }
  if (error != 0) {
    ::close(fd);
    fd = -1;
  }
  return error;
}

// The mode a newly created file gets.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

PathKind HostFileExists(const std::string& hostPath) {
  struct stat st {};
  if (hostPath.empty() || ::stat(hostPath.c_str(), &st) != 0) return PathKind::kMissing;
  return S_ISDIR(st.st_mode) ? PathKind::kDirectory : PathKind::kFile;
}

int HostFileSize(const std::string& hostPath, std::uint64_t& size) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return errno;
  size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int ReplaceHostFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileReader::Open(const std::string& hostPath) {
  Close();
  struct stat st {};
  if (const int error = OpenFile(hostPath, O_RDONLY, fd_, st); error != 0) return error;
  size_ = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int FileReader::Read(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (fd_ < 0) return EBADF;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

void FileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

int ReadWholeFile(const std::string& hostPath, std::string& out) {
  out.clear();
  FileReader file;
  if (const int error = file.Open(hostPath); error != 0) return error;
  if (file.Size() > kMaxTextFileBytes) return kTextFileTooLarge;
  out.reserve(static_cast<std::size_t>(file.Size()));
  char buffer[65536];
  int error = 0;
  for (std::size_t n = 0; (error = file.Read(buffer, sizeof buffer, n)) == 0 && n != 0;) {
    // A file that grows while it is read is held to the same limit.
    if (out.size() + n > kMaxTextFileBytes) {
      error = kTextFileTooLarge;
      break;
    }
    out.append(buffer, n);
  }
  if (error != 0) std::string().swap(out);
  return error;
}

int WriteTextFile(const std::string& hostPath, std::string_view text, int mode) {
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
  if (existed && !S_ISREG(old.st_mode)) return kTextFileNotRegular;

  // A fresh name of our own: never a stale file or someone's link.
  std::string temp = target + std::string(kTempInfix) + std::string(kTempLetters, 'X');
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return errno;
  int error = WriteAll(fd, data);
  if (error == 0) ::fchmod(fd, mode >= 0 ? static_cast<mode_t>(mode) : existed ? (old.st_mode & 07777) : NewFileMode());
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

int AppendFile::Open(const std::string& hostPath, bool fresh, int newMode) {
  Close();
  struct stat st {};
  int error = OpenFile(hostPath, O_WRONLY | O_APPEND, fd_, st);
  if (error == ENOENT) {
    const auto mode = static_cast<mode_t>(newMode);
    error = OpenFile(hostPath, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, fd_, st, mode);
    // The mode asked for, not what the umask leaves of it; a file system
    // without modes (vfat) keeps its own.
    if (error == 0 && (st.st_mode & 07777) != mode) (void)::fchmod(fd_, mode);
    if (error == EEXIST) error = OpenFile(hostPath, O_WRONLY | O_APPEND, fd_, st);  // made meanwhile
  }
  if (error != 0) return error;
  // Emptied only now that it is known to be a file.
  if (fresh && ::ftruncate(fd_, 0) != 0) {
    error = errno;
    Close();
    return error;
  }
  return 0;
}

int AppendFile::Write(std::string_view bytes) { return fd_ < 0 ? EBADF : WriteAll(fd_, bytes); }

int AppendFile::Close() {
  if (fd_ < 0) return 0;
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0 ? 0 : errno;
}

std::vector<std::string> HostFileNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const struct dirent* entry = ::readdir(dir)) {
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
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
  continues_ = pieceBytes < whole.size();
  if (continues_) {
    line = whole.substr(0, pieceBytes);
    pos_ += pieceBytes;
    return true;
  }
  line = whole;
  pos_ = lastLine ? text_.size() : end + 1;
  return true;
}

}  // namespace v2
