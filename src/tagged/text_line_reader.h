#pragma once
// Reads a text file line by line, as command files and list files are read:
// LF or CR LF ends a line, a line longer than kMaxLineChars characters comes
// back as several lines, and bytes that are not valid UTF-8 are taken as
// Latin-1, so every line handed out is valid UTF-8. The file is read whole
// when opened, under the limits of ReadWholeFile (a regular file of at most
// kMaxTextFileBytes).

#include <cstddef>
#include <string>

namespace v2 {

class TextLineReader {
 public:
  // A line buffer holds 8196 characters with its terminator.
  static constexpr std::size_t kMaxLineChars = 8195;

  TextLineReader() = default;
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  // Opens a host path for reading; false when it cannot be read (OpenError
  // says why: an errno value or a refusal of ReadWholeFile).
  bool Open(const std::string& hostPath);
  void Close();
  bool IsOpen() const { return open_; }
  int OpenError() const { return openError_; }

  // The next line without its line end; false at the end of the file.
  bool Next(std::string& line);

  // Number of lines in a host file, or -1 when it cannot be opened.
  static long CountLines(const std::string& hostPath);

 private:
  std::string bytes_;    // the whole file
  std::size_t pos_ = 0;  // where the next line starts in bytes_
  std::string rest_;     // what is left of a long line, as UTF-8
  bool restPending_ = false;
  bool open_ = false;
  int openError_ = 0;
};

}  // namespace v2
