/*
 * Keeps the CSV error log: Write stamps each row with three date-time columns, ends it with CR LF
 * and opens the file for that row alone, while two modes track what logging is asked for and what
 * the file last recorded. A failed open continues the reporter's pending message. EL, ELO and ELR
 * set the requested mode.
 */
#include "monitor/error_log.h"

#include <cctype>

#include "platform/text.h"
#include "platform/text_file.h"
#include "services/reporter.h"

namespace v2 {

namespace {

// Puts CR before each LF, so "a\n" becomes "a\r\n".
std::string ToCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

}  // namespace

ErrorLog::ErrorLog(Reporter& reporter, DateTimeFormat& dateTime, const Clock& clock, std::string programDirectory)
    : reporter_(reporter), dateTime_(dateTime), clock_(clock), directory_(std::move(programDirectory)) {}

const std::string& ErrorLog::LogFileName() {
  // Built once and kept until SetDirectory clears it; an empty directory leaves the bare file
  // name.
  if (path_.empty()) {
    path_ = directory_;
    if (!path_.empty() && path_.back() != '/') path_.push_back('/');
    path_ += kFileName;
  }
  return path_;
}

bool ErrorLog::LogFileExists() {
  return HostFileExists(LogFileName()) != PathKind::kMissing;  // a directory there counts too
}

int ErrorLog::Write(const std::string& rowText) {
  std::string row = rowText;
  CutToChars(row, Reporter::kMaxText);
  // Logging off and recorded as off: nothing to write counts as success.
  if (logMode_ == loggedMode_ && logMode_ == 0) return 1;

  const bool replace = logMode_ == 2;
  const bool header = logMode_ > loggedMode_ && (replace || !LogFileExists());
  std::string line;
  if (header) {
    line = "Date,Time,Day," + row;
  } else {
    dateTime_.TakeTime(clock_);
    const int flags = dateTime_.FormatFlags();
    // Each mask keeps part of the format flags for one stamped column.
    for (const int mask : {0x30, 0x1E, 0x50}) {
      dateTime_.DateTimeText(flags & mask);
      line += dateTime_.Text();
      line += ",";
    }
    line += row;
  }
  AppendFile file;
  if (file.Open(LogFileName(), replace, 0644) != 0 || file.Write(ToCrLf(line)) != 0 || file.Close() != 0) {
    reporter_.SetContinue();
    reporter_.Message(" Failed Error Log File Open: %s", path_.c_str());
    return 0;
  }
  // After a write the recorded mode follows the request: 0 after a Stop (asked 0, recorded 1),
  // else 1, so mode 2 replaces the file only once.
  logMode_ = loggedMode_ = header ? 1 : (logMode_ < loggedMode_ ? 0 : 1);
  return 1;
}

void ErrorLog::WriteSection(std::string& out) const {
  out += "[LOG_ERRORS]\n";
  // Mode 2 is saved as EL.
  out += logMode_ != 0 ? "EL\n" : "ELO\n";
  out += "\n";
}

int ErrorLog::ParseCommands(std::string_view line, std::size_t& pos) {
  // Whole words only: ELX is not EL followed by X.
  static const struct {
    std::string_view word;
    int mode;
  } kWords[] = {{"ELO", 0}, {"ELR", 2}, {"EL", 1}};
  int result = kNothing;
  for (;;) {
    pos = SkipBlanks(line, pos);
    const std::string_view rest = line.substr(pos);
    bool taken = false;
    // Whole words only; several may follow one another, and the last one sets the mode.
    for (const auto& w : kWords) {
      if (StartsWithNoCase(rest, w.word) &&
          (rest.size() == w.word.size() || !std::isalnum(static_cast<unsigned char>(rest[w.word.size()])))) {
        logMode_ = w.mode;
        pos += w.word.size();
        taken = true;
        break;
      }
    }
    if (!taken) return result;
    result = kRecognised;
  }
}

}  // namespace v2
