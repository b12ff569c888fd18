#pragma once
// Reads a control file as a run would and says what each line will do, and
// what every reader will pass over and why: a path without the "?:\"
// placeholder (with the line to write instead), a heading word that names
// no action. Then the directories missing on the chosen drives, and a
// backup directory inside a source directory or the other way round. It
// reads the lines with the run's own reader and only reads; a run still
// takes the lines exactly as they stand. Which lines stop a run, and which
// lines each action takes, are kept for callers that compare the two.

#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_settings.h"
#include "backup/control_lines.h"
#include "platform/drive_files.h"

namespace v2 {

struct CheckedLine {
  int number = 0;    // from 1
  std::string text;  // trimmed
  std::string verdict;
  bool problem = false;   // probably not what its writer meant
  unsigned takenBy = 0;   // bit (1 << Action) for each action that takes it as a path line
  unsigned stopsFor = 0;  // the actions whose run stops at it before anything is done
};

struct CheckFinding {
  std::string text;
  bool problem = true;  // false: what the run will do about it
  unsigned stopsFor = 0;
};

struct ControlCheck {
  std::vector<CheckedLine> lines;  // every line that is not blank
  // Missing directories and nested source and backup directories.
  std::vector<CheckFinding> findings;
  bool Clean() const;
};

// Whether a control line's path ("?:\\.Vellory2Versions\\...") names the
// versions folder at a drive root or something in it: no run takes it.
bool NamesVersionsFolder(std::string_view path);

// `backupLetters`: the run's backup drives (the letter, or the multiple
// backup letters for "*"); empty when none is chosen.
ControlCheck CheckControlLines(Reporter& reporter, const ControlLines& lines, const DriveFiles& files,
                               const BackupSettings& settings, const std::string& backupLetters);

}  // namespace v2
