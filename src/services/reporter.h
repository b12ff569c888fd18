#pragma once
// The session's error channel. Whoever detects a failure reports it here
// once; the window or the CLI takes the pending message, logs it and shows
// it. The first reason reported wins; later reports only extend it when the
// caller sets the continue flag just before. Each program's application core
// owns one and hands it to everything that reports; a worker thread may call
// it, though the engine's workers hand their failures back to the run's
// thread so that they are reported in walk order.

#include <cstdarg>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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

  Reporter() = default;
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  // Reports a message of a kind (printf format; null or empty means no text).
  void Report(int kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Reports a plain message without a kind.
  void Message(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The next report extends the pending message instead of being dropped.
  void SetContinue();

  std::string Text() const;
  int ErrorKind() const;
  std::string Caption() const;
  bool Pending() const;
  bool ContinueFlag() const;

  // Clears text, kind, caption and continue flag (message shown, or a new command starts).
  void Discard();

  // A warning of the run (data kept, something less lost): held beside the
  // pending message, never instead of it, until the front end takes it.
  void Warn(std::string text);
  std::vector<std::string> TakeWarnings();

  // The caption that belongs to a kind, exactly as it goes into the error row.
  static std::string CaptionOf(int kind);

 private:
  void Append(const std::string& local);
  static std::string FormatLocal(const char* format, va_list args);

  mutable std::mutex mutex_;
  std::string text_;
  int kind_ = 0;
  std::string caption_;
  bool continue_ = false;
  std::vector<std::string> warnings_;
};

}  // namespace v2
