#pragma once
// Getting files back, for every front end: the request made from the
// session's drives and control file (or the paths named), the plan, and the
// restore itself with the backup drive locked against backup runs. It never
// changes the saved source, backup or options.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backup/restore_plan.h"
#include "backup/restore_run.h"

namespace v2 {

class Vellory2Session;

class BackupRestore {
 public:
  struct Choice {
    // What the user named: paths on the source drive ("C:\Data\Mail",
    // "?:\Data", host paths); none for the control file's Copy folders.
    std::vector<std::string> paths;
    std::optional<std::int64_t> atUtc;
    std::string toFolder;  // a host folder; empty for the original place
    bool replaceNewer = false;
  };

  explicit BackupRestore(Vellory2Session& session);

  // The plan for the session's source and backup drive. 0, or -2 after a
  // reported error (pending in the session's reporter).
  int Plan(const Choice& choice);
  const RestorePlan& Planned() const { return plan_; }
  // The start times (UTC seconds) of the runs whose versions the backup
  // drive holds, oldest first: the times a restore can go back to.
  std::vector<std::int64_t> RunTimes();
  // Restores what was planned. Waits for (or, as the session is set up,
  // refuses) a backup run that holds the backup drive.
  RestoreResult Run(const RestoreRun::ItemStart& itemStart = {}, const CopyProgress& progress = {});

 private:
  Vellory2Session& session_;
  RestorePlan plan_;
};

// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" in local time, as seconds
// since 1970 in UTC; nothing when it is no such time.
std::optional<std::int64_t> ParseRestoreTime(const std::string& text);

}  // namespace v2
