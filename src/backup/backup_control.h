#pragma once
// The backup owners wired together: the application object keeps one and
// registers `commands` in the [VELLORY2] slot.

#include "backup/backup_commands.h"
#include "backup/backup_drives.h"
#include "backup/backup_settings.h"
#include "backup/control_file.h"
#include "backup/selection_tree.h"

namespace v2 {

class BackupControl {
 public:
  // volumes: the platform's volume facts; the drive table's letters (fixed,
  // no label) when none is given.
  BackupControl(Reporter& reporter, const DriveFiles& files, CommandProcessor& processor,
                const VolumeInfoSource* volumes = nullptr)
      : control(reporter, files),
        tree(files),
        tableVolumes(files.Drives()),
        drives(reporter, volumes != nullptr ? *volumes : tableVolumes, settings, control),
        commands(reporter, settings, control, drives, tree, processor, files) {}

  BackupSettings settings;
  ControlFile control;
  SelectionTree tree;
  DriveTableVolumes tableVolumes;
  BackupDrives drives;
  BackupCommands commands;
};

}  // namespace v2
