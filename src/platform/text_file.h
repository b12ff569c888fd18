#pragma once
// Text files as the program reads and writes them: lines end with LF or
// CR LF when read and with CR LF when written; a line longer than the
// reader's capacity comes in pieces.

#include <cstddef>
#include <string>
#include <string_view>

namespace v2 {

// 1 for a file, -1 for a directory, 0 when nothing is at the host path.
int HostFileExists(const std::string& hostPath);

// Reads a whole file into `out`. Returns 0, or the errno of the failure.
int ReadWholeFile(const std::string& hostPath, std::string& out);

// Writes `text` with every "\n" stored as CR LF. The text goes to a
// temporary file beside the target, which is renamed over the target only
// when complete, so a failed write leaves the old file whole. Returns 0, or
// the errno of the failure.
int WriteTextFile(const std::string& hostPath, std::string_view text);

// Splits text into lines: LF ends a line and a CR right before it is
// dropped; a line longer than `maxChars` characters is delivered in pieces.
class TextLines {
 public:
  TextLines(std::string_view text, std::size_t maxChars) : text_(text), maxChars_(maxChars) {}
  // The next line, or false at the end of the text.
  bool Next(std::string_view& line);

 private:
  std::string_view text_;
  std::size_t maxChars_;
  std::size_t pos_ = 0;
};

}  // namespace v2
