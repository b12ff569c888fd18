#pragma once
// Reads a text file line by line, as command files and list files are read:
// LF or CR LF ends a line, a line longer than kMaxLineChars characters comes
// back as several lines, and bytes that are not valid UTF-8 are taken as
// Latin-1, so every line handed out is valid UTF-8.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace v2 {

class TextLineReader {
 public:
  // A line buffer holds 8196 characters with its terminator.
  static constexpr std::size_t kMaxLineChars = 8195;

  TextLineReader() = default;
  ~TextLineReader() { Close(); }
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  // Opens a host path for reading; false when it cannot be opened or is a directory.
  bool Open(const std::string& hostPath);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // The next line without its line end; false at the end of the file.
  bool Next(std::string& line);

  // Number of lines in a host file, or -1 when it cannot be opened.
  static long CountLines(const std::string& hostPath);

 private:
  // The byte `ahead` places past the read position, or -1 past the end.
  int Peek(std::size_t ahead);
  // Appends the character at the read position, as UTF-8, and moves past it.
  void TakeChar(std::string& line);

  std::FILE* file_ = nullptr;
  std::vector<unsigned char> buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool eof_ = false;
};

}  // namespace v2
