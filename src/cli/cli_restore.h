#pragma once
// vellory2-cli --restore: the plan of BackupRestore on stdout (every file
// with --dry-run or --list, else what was left as it is) and the restore
// with its totals. Ctrl+C stops it between files and within a copy.

#include <ostream>

#include "session/backup_restore.h"

namespace v2 {

class CliRestore {
 public:
  CliRestore(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
  // Plans, shows and (unless a dry run) restores. True when it failed: a
  // plan refused (the message is pending in the session), a file not restored.
  bool Run(BackupRestore& restore, const BackupRestore::Choice& choice, bool dryRun, bool listPaths);

 private:
  void Header(const RestorePlan& plan, bool dryRun);

  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace v2
