#pragma once
// What the fuzz targets share: the input as text, a check that stops the
// fuzzer with a message, an input cut into fields, and a sandbox of drives
// in a temporary directory for the targets that read files.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/drive_files.h"
#include "platform/drive_table.h"
#include "services/reporter.h"
#include "support/temp_dir.h"

namespace v2::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A property the code under test must keep; a failure is a finding.
#define FUZZ_CHECK(condition, what)                                                    \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "%s:%d: %s: %s\n", __FILE__, __LINE__, #condition, (what)); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

// Shows, escaped, a text as first written and as written again after reading it back.
inline void ShowDifference(std::string_view first, std::string_view again) {
  auto show = [](const char* title, std::string_view text) {
    std::fprintf(stderr, "%s:\n", title);
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '\n' || (u >= 0x20 && u < 0x7f))
        std::fputc(c, stderr);
      else
        std::fprintf(stderr, "\\x%02x", u);
    }
    std::fputc('\n', stderr);
  };
  show("written", first);
  show("read back and written again", again);
}

// Takes fields off the front of an input: a byte, or the text up to a
// separator byte (the rest when there is none).
class Fields {
 public:
  explicit Fields(std::string_view text) : text_(text) {}
  unsigned char Byte() {
    if (text_.empty()) return 0;
    const unsigned char b = static_cast<unsigned char>(text_[0]);
    text_.remove_prefix(1);
    return b;
  }
  std::string_view Until(char separator) {
    const std::size_t at = text_.find(separator);
    const std::string_view field = text_.substr(0, at);
    text_.remove_prefix(at == std::string_view::npos ? text_.size() : at + 1);
    return field;
  }
  std::string_view Rest() const { return text_; }

 private:
  std::string_view text_;
};

// Drives C and E rooted in one temporary directory that lives as long as
// the fuzzer (the targets keep it between inputs; they never write outside
// it). Directories C:\Data\A and E:\Data\A exist, so that control lines
// naming them pass verification.
class Sandbox {
 public:
  static Sandbox& Get() {
    static Sandbox sandbox;
    return sandbox;
  }

  DriveTable Drives() const { return *DriveTable::Parse("C=" + dir_.Path() + "/c;E=" + dir_.Path() + "/e"); }
  std::string Host(const std::string& relative) const { return dir_.Path() + "/" + relative; }
  // Writes a file below the sandbox; returns its host path.
  std::string Write(const std::string& relative, std::string_view content) const {
    return dir_.WriteFile(relative, std::string(content));
  }

 private:
  Sandbox() {
    dir_.MakeDir("c/Data/A");
    dir_.MakeDir("e/Data/A");
    dir_.MakeDir("home");
  }
  test::TempDir dir_;
};

// A step of an input starts and ends with no pending message.
class PendingMessageGuard {
 public:
  explicit PendingMessageGuard(Reporter& reporter) : reporter_(reporter) { reporter_.Discard(); }
  ~PendingMessageGuard() { reporter_.Discard(); }
  PendingMessageGuard(const PendingMessageGuard&) = delete;
  PendingMessageGuard& operator=(const PendingMessageGuard&) = delete;

 private:
  Reporter& reporter_;
};

}  // namespace v2::fuzz
