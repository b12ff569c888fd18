#pragma once
// A backup run's owners wired together: the guard of the backup drives,
// the run list and its totals, the builder that EXECUTE and Execute call,
// and the controller that walks the list. The application object keeps one
// beside its BackupControl.

#include "backup/backup_control.h"
#include "backup/run_builder.h"
#include "backup/run_controller.h"
#include "backup/run_engine.h"
#include "backup/run_guard.h"
#include "backup/run_list.h"
#include "backup/run_versions.h"
#include "services/user_interface.h"
#include "settings/command_processor.h"

namespace v2 {

class BackupRun {
 public:
  // Registers with the command processor (a command text empties the run
  // list, and the letters it names are its own) and with the backup
  // commands (EXECUTE builds the list at once).
  BackupRun(Reporter& reporter, BackupControl& backup, const DriveFiles& files, UserInterface& ui, RunEngine& engine,
            CommandProcessor& processor)
      : guard(reporter, files, ui),
        versions(reporter, files),
        builder(reporter, backup.settings, backup.control, backup.drives, files, ui, list, totals),
        controller(reporter, backup.settings, builder, list, totals, engine, ui) {
    builder.SetGuard(&guard);
    controller.SetGuard(&guard);
    controller.SetVersions(&versions);
    builder.SetUsualPair(&backup.commands.Usual());
    processor.SetRunListReset([this, &backup] {
      list.clear();
      backup.commands.Usual().BeginCommandText();
    });
    backup.commands.SetRunBuilder([this] { return builder.BuildRunList(); });
  }
  BackupRun(const BackupRun&) = delete;
  BackupRun& operator=(const BackupRun&) = delete;

  RunGuard guard;  // its lock directory is set by the program
  RunVersions versions;
  RunList list;
  RunTotals totals;
  RunBuilder builder;
  RunController controller;
};

}  // namespace v2
