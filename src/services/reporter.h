#pragma once
// The process-wide pending message. Every part of the program reports a
// failure here once, where it is detected; the window or the CLI takes it,
// logs it and shows it. The first reason reported wins; later reports only
// extend it when the caller sets the continue flag just before.

#include <string>
#include <string_view>

namespace v2 {

// The system's text for an errno value, or null when it has none.
const char* SystemText(int code);

class Reporter {
 public:
  static constexpr std::size_t kMaxText = 255;    // characters
  static constexpr std::size_t kMaxCaption = 31;  // characters

  enum Kind {
    kPlain = 0,
    kResult = 1,
    kNamed = 2,
    kInternet = 3,
    kLogFile = 4,
    kComPort = 5,
    kLpt = 6,
    kUsb = 7,
    kLinkedList = 8,
    kTaggedFile = 9,
    kQuillon = 10,
    kSystem = 11,  // adds the system's text for errno
  };

  virtual ~Reporter() = default;

  // Reports a message of a kind (printf format; null or empty means no text).
  static void Report(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Reports a plain message without a kind.
  static void Message(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // The next report extends the pending message instead of being dropped.
  static void SetContinue() { continue_ = true; }

  static const std::string& Text() { return text_; }
  static int ErrorKind() { return kind_; }
  static const std::string& Caption() { return caption_; }
  static bool Pending() { return !text_.empty(); }
  static bool ContinueFlag() { return continue_; }

  // Clears text, kind, caption and continue flag (message shown, or a new command starts).
  static void Discard();

  // The caption that belongs to a kind, exactly as it goes into the error row.
  static std::string CaptionOf(int kind);

 private:
  static void Append(const std::string& local);
  static std::string FormatLocal(const char* format, va_list args);

  static std::string text_;
  static int kind_;
  static std::string caption_;
  static bool continue_;
};

}  // namespace v2
