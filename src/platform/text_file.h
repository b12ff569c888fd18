#pragma once
// Whole text files: read at once, written through a temporary file renamed
// over the target (an interrupted write never leaves half a file), and split
// into lines that end in LF or CR LF. Also files of any size read piece by
// piece, and the few facts a download into a file needs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_kind.h"

namespace v2 {

// No settings, control, command or list file comes near this size; a
// larger one (or a link to an endless device) would only exhaust memory.
inline constexpr std::uint64_t kMaxTextFileBytes = std::uint64_t{64} << 20;

// Failures of the functions below beside errno values (which are positive):
// the path names a FIFO, device or socket rather than a file, or a file
// larger than kMaxTextFileBytes.
inline constexpr int kTextFileNotRegular = -1;
inline constexpr int kTextFileTooLarge = -2;

// What the host path names; kMissing also for an empty path.
PathKind HostFileExists(const std::string& hostPath);

// The size of a file, links followed. 0 or errno.
int HostFileSize(const std::string& hostPath, std::uint64_t& size);

// Renames a file, replacing whatever file `to` names (rename(2)). 0 or errno.
int ReplaceHostFile(const std::string& from, const std::string& to);

// A regular file read from start to end, piece by piece.
class FileReader {
 public:
  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader() { Close(); }

  // Opens without waiting on a FIFO or device. 0, the errno of the failure
  // (EISDIR for a directory) or kTextFileNotRegular.
  int Open(const std::string& hostPath);
  // The size when it was opened.
  std::uint64_t Size() const { return size_; }
  // Reads up to `size` bytes; `got` is 0 at the end. 0 or errno.
  int Read(char* buffer, std::size_t size, std::size_t& got);
  void Close();

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Reads the whole file into out, never waiting on a FIFO or device. 0, the
// errno of the failure (EISDIR for a directory), kTextFileNotRegular or
// kTextFileTooLarge; out is empty after a failure.
int ReadWholeFile(const std::string& hostPath, std::string& out);

// Writes text with every "\n" stored as CR LF, through a temporary file
// renamed over the target. 0, the errno of the failure, or
// kTextFileNotRegular when the target is a FIFO, device or socket (which a
// rename would replace). The file keeps its mode (a new one gets the
// umask's); `mode` (e.g. 0600 for a file holding secrets) sets it instead.
int WriteTextFile(const std::string& hostPath, std::string_view text, int mode = -1);

// A file written at its end (a log, the tracking file), made when missing.
class AppendFile {
 public:
  AppendFile() = default;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile() { Close(); }

  // Opens without waiting on a FIFO or device; `fresh` empties the file.
  // A file made here gets `newMode` (0600 or 0644), whatever the umask; one
  // already there keeps its own. 0, the errno of the failure, or
  // kTextFileNotRegular.
  int Open(const std::string& hostPath, bool fresh, int newMode);
  // Writes bytes as they are. 0 or errno.
  int Write(std::string_view bytes);
  // 0, or the errno of a late write error.
  int Close();

 private:
  int fd_ = -1;
};

// The names of the regular files in a host directory (links and other
// kinds left out); none when it cannot be read.
std::vector<std::string> HostFileNames(const std::string& directory);

// Removes what writes of WriteTextFile cut short (a killed process) left
// beside a file: regular files in its directory named exactly as its
// temporary files (the file's name, ".v2tmp-", six letters or digits).
// Returns the number removed; nothing is reported.
int RemoveTextFileLeftovers(const std::string& hostPath);

// The lines of a text, LF or CR LF ended; a line longer than maxChars
// characters comes in pieces of maxChars characters.
class TextLines {
 public:
  TextLines(std::string_view text, std::size_t maxChars);
  bool Next(std::string_view& line);
  // The line Next gave last is a piece: the rest of its line comes next.
  bool Continues() const { return continues_; }

 private:
  std::string_view text_;
  std::size_t maxChars_;
  std::size_t pos_ = 0;
  bool continues_ = false;
};

}  // namespace v2
