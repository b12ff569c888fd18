#pragma once
// The choices the backup form changes: the source and backup drives, each
// action's state, the presets; and the drive list the drive selectors and
// the Drives menu offer.

#include <vector>

#include "backup/backup_control.h"
#include "backup/run_controller.h"

namespace v2 {

class BackupChoices {
 public:
  enum class Drive { kSource, kBackup };
  enum class Preset { kDuplicate, kSynchronize, kCopyDelete };

  BackupChoices(BackupControl& backup, RunController& run) : backup_(backup), run_(run) {}

  const BackupSettings& Settings() const { return backup_.settings; }
  const ControlFile& Control() const { return backup_.control; }
  char Letter(Drive drive) const;
  void SetLetter(Drive drive, char letter);
  void SetActionState(Action action, int state) { backup_.settings.State(action) = state; }
  // Source and backup change places when both are letters.
  void Swap();
  // The preset's action states; the last run's result line goes.
  void ApplyPreset(Preset preset);

  // The drive list made again from the drive table and the settings.
  const std::vector<DriveEntry>& ListDrives();
  // The drive list as made last.
  const std::vector<DriveEntry>& Drives() const { return backup_.drives.Entries(); }

 private:
  BackupControl& backup_;
  RunController& run_;
};

}  // namespace v2
