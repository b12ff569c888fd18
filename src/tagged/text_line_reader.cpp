/*
 * Holds a whole file in memory and hands it out line by line. Open reads the file and records why
 * it failed, Next cuts lines from pos_ and splits over-long ones through rest_, and Close releases
 * the buffer.
 */
#include "tagged/text_line_reader.h"

#include <cerrno>

#include "platform/text.h"
#include "platform/text_file.h"
#include "platform/utf8_repair.h"

namespace v2 {

bool TextLineReader::Open(const std::string& hostPath) {
  Close();
  openError_ = hostPath.empty() ? ENOENT : ReadWholeFile(hostPath, bytes_);
  open_ = openError_ == 0;
  return open_;
}

void TextLineReader::Close() {
  std::string().swap(bytes_);
  pos_ = 0;
  rest_.clear();
  restPending_ = false;
  open_ = false;
}

bool TextLineReader::Next(std::string& line) {
  line.clear();
  if (!restPending_) {
    if (!open_ || pos_ >= bytes_.size()) return false;
    std::size_t end = bytes_.find('\n', pos_);
    std::size_t next = end + 1;
    // Without an LF, the line runs to the end of the file.
    if (end == std::string::npos) end = next = bytes_.size();
    std::string_view raw(bytes_.data() + pos_, end - pos_);
    // A CR is dropped only before an LF, so a last line without an LF keeps a trailing CR.
    if (end < bytes_.size() && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    pos_ = next;
    rest_ = Utf8OrLatin1(raw);
    restPending_ = true;
  }
  // A full line leaves the rest for the next call.
  const std::size_t cut = BytesOfChars(rest_, kMaxLineChars);
  line.assign(rest_, 0, cut);
  rest_.erase(0, cut);
  restPending_ = !rest_.empty();
  return true;
}

long TextLineReader::CountLines(const std::string& hostPath) {
  TextLineReader reader;
  if (!reader.Open(hostPath)) return -1;
  long n = 0;
  std::string line;
  while (reader.Next(line)) ++n;
  return n;
}

}  // namespace v2
