#pragma once
// The one reading of control-file lines: what each line is taken as. The
// run, read-and-validate, the writer, the selection tree and --check all go
// by it, so no two of them can take one line for different things.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_settings.h"
#include "backup/control_lines.h"

namespace v2 {

// The block a heading opens (and the lines below it lie in).
enum class Block { kNone, kComments, kHeader, kDexe, kAllowedDrives, kActions };

enum class LineRole {
  kBlank,
  kHeading,
  kHeaderText,  // the first line after [Header]
  kDexePath,    // the first line after [D.EXE]
  kDriveKey,    // ASD, ABD or AMBD directly below [Allowed Drives]
  kArguments,   // IARG=, CARG= or DARG= below a heading of its action
  kPath,        // a "?:\" path below an action heading
  kBrokenPath,  // a path below an action heading whose quote is never closed: the run stops there
  kOther,       // taken by no reader
};

enum DriveKey { kSourceKey, kBackupKey, kMultipleKey };

struct ReadLine {
  LineRole role = LineRole::kOther;
  std::string_view text;  // trimmed
  Block block = Block::kNone;
  unsigned actions = 0;  // bit (1 << Action) for each action of the section's heading
  // The action an argument key (any case) names, also on a line no reader takes; -1 for none.
  int argumentAction = -1;
  // The key of a kDriveKey line, or of a kOther line that begins with one in
  // any case (in lower case, or not directly below [Allowed Drives]); -1 for none.
  int driveKey = -1;
  std::string_view value;  // kArguments, kDriveKey
  // Placeholder candidates ("?" or a quote and "?" first): the first token and the rest.
  std::string token, extras;
  // kPath: for each action, the line (from 1) of the argument line in force; 0 for the defaults.
  std::array<int, kActionCount> argumentsLine{};
};

// Refers to the lines it was made from, which must outlive it.
class ControlReading {
 public:
  explicit ControlReading(const ControlLines& lines);
  const std::vector<ReadLine>& Lines() const { return lines_; }
  // The options a kPath line runs with for an engine action (Clean, Total,
  // Copy, Delete): the argument line's value in force, else the defaults.
  std::string_view Arguments(const ReadLine& line, Action action) const;

 private:
  std::vector<ReadLine> lines_;
};

// The engine options of an action until an argument line replaces them.
std::string_view DefaultArguments(Action action);
// "IARG=", "CARG=", "DARG=", or empty for an action without argument lines.
std::string_view ArgumentKey(Action action);

}  // namespace v2
