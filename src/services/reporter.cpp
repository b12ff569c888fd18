/*
 * Keeps one pending error message with its kind and caption, plus a list of warnings, all behind
 * one mutex so several threads may report. Report and Message format into a local string cut to
 * kMaxText characters, then take the lock. A message is added only while the pending text is empty
 * or SetContinue has asked for the next one to be appended. Discard clears the pending state.
 */
#include "services/reporter.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/file_system.h"
#include "platform/text.h"

namespace v2 {

namespace {

// The local buffer holds 255 characters, like the pending text.
void CutLocal(std::string& text) { CutToChars(text, Reporter::kMaxText); }

}  // namespace

const char* SystemText(int code) {
  // The disk's own refusals, which no errno says.
  if (code == kLinkOnPath) return "A folder on the way is a symbolic link: not followed.";
  if (code == kDiskChanged) return "The folder is gone or on another disk than when the run began.";
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  // Returns the description without using the locale, and nullptr for an unknown code.
  return strerrordesc_np(code);
#else
  // Code 0 gives no text, so callers use their own fallback.
  return code == 0 ? nullptr : std::strerror(code);
#endif
}

std::string Reporter::FormatLocal(const char* format, va_list args) {
  // A null or empty format yields empty text, which Append ignores.
  if (format == nullptr || *format == '\0') return {};
  std::string out = FormatV(format, args);
  CutLocal(out);
  return out;
}

std::string Reporter::CaptionOf(int kind) {
  switch (kind) {
    case kResult: return "Result ";
    case kNamed: return " Error";  // "%s Error" of a name that nothing sets
    case kInternet: return "Internet Error";
    case kLogFile: return "Log Error File Error";
    case kComPort: return "Com Port Error";
    case kLpt: return "LPT Error";
    case kUsb: return "USB Error";
    case kLinkedList: return "Linked List Error";
    case kTaggedFile: return "Tagged File Error";
    case kQuillon: return "Quillon2 Error";
    case kSystem: return "GetLastError";
    default: return "";
  }
}

void Reporter::Append(const std::string& local) {
  // New text is added only to an empty entry or when continuing; either way the total is cut to
  // kMaxText.
  if ((text_.empty() || continue_) && !local.empty()) {
    text_ += local;
    CutToChars(text_, kMaxText);
  }
}

void Reporter::Report(int kind, const char* format, ...) {
  const int code = errno;  // before formatting can touch it
  va_list args;
  va_start(args, format);
  std::string local = FormatLocal(format, args);
  va_end(args);

  if (kind == kSystem) {
    if (!local.empty()) local += ": ";
    if (const char* sys = SystemText(code); sys != nullptr && *sys != '\0') {
      std::string_view text(sys);
      // Keeps only the first line of the system's text.
      text = text.substr(0, text.find_first_of("\r\n"));
      local += text;
      CutLocal(local);
      if (!local.empty() && local.back() == '.') local.back() = '!';
    } else {
      local += "Unknown error!";
    }
    // Cut again because the appended "Unknown error!" may pass the limit.
    CutLocal(local);
  }

  const std::lock_guard lock(mutex_);
  // While continuing, the entry keeps the kind it started with, and the caption is taken from that
  // kind.
  if (!continue_) kind_ = kind;
  caption_ = CaptionOf(kind_);
  Append(local);
  // The flag covers only the next call, and each report clears it.
  continue_ = false;
}

void Reporter::Message(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string local = FormatLocal(format, args);
  va_end(args);

  const std::lock_guard lock(mutex_);
  // Read before Append clears nothing, so a continued line keeps the first message's kind and
  // caption.
  const bool continuing = continue_;
  Append(local);
  if (!continuing) {
    kind_ = kPlain;
    caption_.clear();
  }
  continue_ = false;
}

void Reporter::SetContinue() {
  const std::lock_guard lock(mutex_);
  continue_ = true;
}

std::string Reporter::Text() const {
  const std::lock_guard lock(mutex_);
  return text_;
}

int Reporter::ErrorKind() const {
  const std::lock_guard lock(mutex_);
  return kind_;
}

std::string Reporter::Caption() const {
  const std::lock_guard lock(mutex_);
  return caption_;
}

bool Reporter::Pending() const {
  const std::lock_guard lock(mutex_);
  return !text_.empty();
}

bool Reporter::ContinueFlag() const {
  const std::lock_guard lock(mutex_);
  return continue_;
}

void Reporter::Discard() {
  const std::lock_guard lock(mutex_);
  text_.clear();
  caption_.clear();
  kind_ = 0;
  continue_ = false;
}

void Reporter::Warn(std::string text) {
  const std::lock_guard lock(mutex_);
  warnings_.push_back(std::move(text));
}

std::vector<std::string> Reporter::TakeWarnings() {
  const std::lock_guard lock(mutex_);
  // Hands over the collected warnings and empties the list in one locked step.
  return std::exchange(warnings_, {});
}

}  // namespace v2
