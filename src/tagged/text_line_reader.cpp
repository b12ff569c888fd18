#include "tagged/text_line_reader.h"

#include <sys/stat.h>

#include <cstring>

namespace v2 {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

bool IsContinuation(int c) { return c >= 0 && (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at the read position, or 0 when the
// bytes there are not one (overlong forms, surrogates and values past
// U+10FFFF included).
template <typename PeekFn>
std::size_t Utf8Length(int lead, PeekFn peek) {
  if (lead < 0x80) return 1;
  std::size_t n = 0;
  int min = 0;
  int max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) min = 0xA0;  // overlong
    if (lead == 0xED) max = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) min = 0x90;  // overlong
    if (lead == 0xF4) max = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  const int second = peek(1);
  if (!IsContinuation(second) || (min != 0 && second < min) || second > max) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (!IsContinuation(peek(k))) return 0;
  return n;
}

}  // namespace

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
  buffer_.resize(kChunk);
  pos_ = len_ = 0;
  eof_ = false;
  return true;
}

void TextLineReader::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

int TextLineReader::Peek(std::size_t ahead) {
  if (pos_ + ahead >= len_ && !eof_ && file_ != nullptr) {
    // Keep the unread bytes and refill behind them.
    std::memmove(buffer_.data(), buffer_.data() + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
    while (len_ <= ahead && !eof_) {
      const std::size_t got = std::fread(buffer_.data() + len_, 1, buffer_.size() - len_, file_);
      if (got == 0) eof_ = true;
      len_ += got;
    }
  }
  return pos_ + ahead < len_ ? buffer_[pos_ + ahead] : -1;
}

void TextLineReader::TakeChar(std::string& line) {
  const int lead = Peek(0);
  const std::size_t n = Utf8Length(lead, [this](std::size_t k) { return Peek(k); });
  if (n == 0) {
    // Latin-1: the byte is the code point.
    line.push_back(static_cast<char>(0xC0 | (lead >> 6)));
    line.push_back(static_cast<char>(0x80 | (lead & 0x3F)));
    ++pos_;
    return;
  }
  line.append(reinterpret_cast<const char*>(buffer_.data() + pos_), n);
  pos_ += n;
}

bool TextLineReader::Next(std::string& line) {
  line.clear();
  if (file_ == nullptr || Peek(0) < 0) return false;
  std::size_t chars = 0;
  for (;;) {
    const int c = Peek(0);
    if (c < 0) return true;
    if (c == '\n') {
      ++pos_;
      return true;
    }
    if (c == '\r' && Peek(1) == '\n') {
      pos_ += 2;
      return true;
    }
    // A full line leaves the rest for the next call.
    if (chars == kMaxLineChars) return true;
    TakeChar(line);
    ++chars;
  }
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
