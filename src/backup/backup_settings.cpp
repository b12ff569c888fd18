/*
 * Each preset sets all five states at once: Total is always off, the named actions run without
 * confirmation, and Delete is as strong as ANCD allows.
 */
#include "backup/backup_settings.h"

namespace v2 {

void ApplyDuplicatePreset(BackupSettings& s) {
  s.SetStates(kYesNoConfirm, kYesNoConfirm, kNo, kYesNoConfirm, s.NoConfirmDelete());
}

void ApplySynchronizePreset(BackupSettings& s) {
  s.SetStates(kNo, kYesNoConfirm, kNo, kYesNoConfirm, s.NoConfirmDelete());
}

void ApplyCopyDeletePreset(BackupSettings& s) { s.SetStates(kNo, kNo, kNo, kYesNoConfirm, s.NoConfirmDelete()); }

}  // namespace v2
