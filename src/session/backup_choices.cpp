/*
 * Forwards the backup form's edits to the shared BackupControl settings and drive list. Only
 * ApplyPreset also touches the RunController, clearing the last run's result line once the action
 * states have changed.
 */
#include "session/backup_choices.h"

#include <utility>

namespace v2 {

char BackupChoices::Letter(Drive drive) const {
  return drive == Drive::kSource ? backup_.settings.source : backup_.settings.backup;
}

void BackupChoices::SetLetter(Drive drive, char letter) {
  (drive == Drive::kSource ? backup_.settings.source : backup_.settings.backup) = letter;
}

void BackupChoices::Swap() {
  BackupSettings& settings = backup_.settings;
  const auto isLetter = [](char c) { return c >= 'A' && c <= 'Z'; };
  // Only upper-case ASCII letters count, so a blank, '*' or lower-case letter on either side
  // leaves both unchanged.
  if (isLetter(settings.source) && isLetter(settings.backup)) std::swap(settings.source, settings.backup);
}

void BackupChoices::ApplyPreset(Preset preset) {
  switch (preset) {
    case Preset::kDuplicate: ApplyDuplicatePreset(backup_.settings); break;
    case Preset::kSynchronize: ApplySynchronizePreset(backup_.settings); break;
    case Preset::kCopyDelete: ApplyCopyDeletePreset(backup_.settings); break;
  }
  run_.ClearResultLine();
}

const std::vector<DriveEntry>& BackupChoices::ListDrives() {
  backup_.drives.ListDrives();
  return backup_.drives.Entries();
}

}  // namespace v2
