#pragma once
// Whole text files: read at once, written through a temporary file renamed
// over the target (an interrupted write never leaves half a file), and split
// into lines that end in LF or CR LF.

#include <cstddef>
#include <string>
#include <string_view>

namespace v2 {

// 1 for a file, -1 for a directory, 0 when nothing is at the host path.
int HostFileExists(const std::string& hostPath);

// Reads the whole file into out. 0, or the errno of the failure.
int ReadWholeFile(const std::string& hostPath, std::string& out);

// Writes text with every "\n" stored as CR LF, through a temporary file
// renamed over the target. 0, or the errno of the failure.
int WriteTextFile(const std::string& hostPath, std::string_view text);

// Removes what writes of WriteTextFile cut short (a killed process) left
// beside a file: regular files in its directory named exactly as its
// temporary files (the file's name, ".v2tmp-", six letters or digits).
// Returns the number removed; nothing is reported.
int RemoveTextFileLeftovers(const std::string& hostPath);

// Appends data to the file, made when missing; with `replace` the file is
// started afresh. 0, or the errno of the failure.
int AppendToFile(const std::string& hostPath, std::string_view data, bool replace);

// The lines of a text, LF or CR LF ended; a line longer than maxChars
// characters comes in pieces of maxChars characters.
class TextLines {
 public:
  TextLines(std::string_view text, std::size_t maxChars);
  bool Next(std::string_view& line);

 private:
  std::string_view text_;
  std::size_t maxChars_;
  std::size_t pos_ = 0;
};

}  // namespace v2
