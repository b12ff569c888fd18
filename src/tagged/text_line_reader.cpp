#include "tagged/text_line_reader.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/text.h"
#include "platform/utf8_repair.h"

namespace v2 {

TextLineReader::~TextLineReader() {
  Close();
  std::free(raw_);
}

bool TextLineReader::Open(const std::string& hostPath) {
  Close();
  if (hostPath.empty()) return false;
  file_ = std::fopen(hostPath.c_str(), "rb");
  if (file_ == nullptr) return false;
  struct stat st {};
  if (::fstat(::fileno(file_), &st) != 0 || S_ISDIR(st.st_mode)) {
    Close();
    return false;
  }
  return true;
}

void TextLineReader::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  rest_.clear();
  restPending_ = false;
}

bool TextLineReader::Next(std::string& line) {
  line.clear();
  if (!restPending_) {
    if (file_ == nullptr) return false;
    ssize_t n = ::getline(&raw_, &rawSize_, file_);
    if (n <= 0) return false;
    std::string_view bytes(raw_, static_cast<std::size_t>(n));
    if (bytes.back() == '\n') {
      bytes.remove_suffix(1);
      if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    }
    rest_ = Utf8OrLatin1(bytes);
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
