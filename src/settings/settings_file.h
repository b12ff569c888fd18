#pragma once
// The program settings file: one bracketed section per owner, written in a
// fixed order and read back line by line through the owners' section
// handlers. Between writes the file carries no write permission, so an
// editor or a second copy of the program does not overwrite it by accident.
// A write holds the lock of the file's directory, so that a second copy of
// the program starting meanwhile never takes its temporary file for a
// leftover.

#include <string>

#include "services/reporter.h"
#include "settings/section_owner.h"

namespace v2 {

class SettingsFile {
 public:
  // `path` is the host path of the settings file.
  SettingsFile(Reporter& reporter, const SectionRegistry& registry, std::string path)
      : reporter_(reporter), registry_(registry), path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // 1 when written; 0 after a reported failure (the old file is then intact).
  int WriteSettings();
  // Removes the temporary files of writes that a killed program cut short
  // (start-up does this). Skipped while another program writes the file:
  // its temporary file is not a leftover.
  void RemoveLeftovers() const;
  enum class ReadResult {
    kRead,
    kLinesFailed,  // a line or more in error (reported); the others were taken
    kExit,         // EXIT or QUIT stood under [OPTIONS]: reading stopped there
    kUnreadable,   // the file could not be opened (reported)
  };
  ReadResult ReadSettings();

  // The whole file as the writer produces it, lines ended by "\n".
  std::string Compose() const;

  // The last bracketed header the reader saw.
  const std::string& CurrentHeader() const { return header_; }
  // How many lines of the last read were in error.
  int FailedLines() const { return failedLines_; }

 private:
  // One line to the owners' section handlers; false when it was in error.
  // `exit` is set for EXIT/QUIT under [OPTIONS].
  bool ReadLine(std::string_view line, bool& exit);
  std::string Directory() const;

  Reporter& reporter_;
  const SectionRegistry& registry_;
  std::string path_;
  std::string header_;
  int failedLines_ = 0;
};

}  // namespace v2
