#pragma once
// The error log: a CSV file in the program directory that records when
// logging started and stopped, connection changes and every reported error
// (its caption, never its text), each row stamped with date, time and day.
// Owns the [LOG_ERRORS] section.

#include <string>

#include "platform/clock.h"
#include "services/reporter.h"
#include "settings/date_time_format.h"
#include "settings/section_owner.h"

namespace v2 {

class ErrorLog : public SectionOwner {
 public:
  static constexpr const char* kFileName = "vellory2_log.csv";
  static constexpr const char* kHeaderRow = "Type,LAN,Internet\n";

  // `programDirectory` is a host directory; the log lives there as vellory2_log.csv.
  ErrorLog(Reporter& reporter, DateTimeFormat& dateTime, const Clock& clock, std::string programDirectory = {});
  // Where the log goes, when the program directory is known only after construction.
  void SetDirectory(std::string programDirectory) {
    directory_ = std::move(programDirectory);
    path_.clear();
  }

  // Requested state: 0 off, 1 on, 2 on with the file started afresh.
  int LogMode() const { return logMode_; }
  void SetLogMode(int mode) { logMode_ = mode; }
  // What the file last recorded: 0 off (Stop or nothing), 1 on (Start).
  int LoggedMode() const { return loggedMode_; }

  const std::string& LogFileName();
  bool LogFileExists();

  // Writes one row (its text carries its own line end), or the header when
  // logging is being switched on and the file is new or reset. 1 when
  // written or logging is off; 0 when the file could not be opened (the
  // reason continues the pending message).
  int Write(const std::string& rowText);

  std::string_view HeaderName() const override { return "[LOG_ERRORS]"; }
  void WriteSection(std::string& out) const override;
  // EL, ELO, ELR. 3 when a command was taken, else 0.
  int ParseCommands(std::string_view line, std::size_t& pos) override;

 private:
  Reporter& reporter_;
  DateTimeFormat& dateTime_;
  const Clock& clock_;
  std::string directory_;
  std::string path_;
  int logMode_ = 0;
  int loggedMode_ = 0;
};

}  // namespace v2
