#pragma once
// What the window shows of the engine's current step: its lists, options
// and counts, read only but for the selection the user edits before the
// action; with the volume facts of a drive and whether Delete may go
// without confirmation.

#include <optional>
#include <string>
#include <vector>

#include "backup/backup_settings.h"
#include "engine/action_selection.h"
#include "engine/directory_engine.h"
#include "platform/drive_files.h"

namespace v2 {

class StepListing {
 public:
  StepListing(DirectoryEngine& engine, DriveFiles& files, const BackupSettings& settings)
      : engine_(engine), files_(files), settings_(settings) {}

  // The selections are the user's to edit while the step waits.
  EngineItemList& Items() { return engine_.Items(); }
  EngineItemList& ReferenceItems() { return engine_.ReferenceItems(); }
  const EngineItemList& Items() const { return engine_.Items(); }
  const EngineItemList& ReferenceItems() const { return engine_.ReferenceItems(); }
  const EngineOptions& Options() const { return engine_.Options(); }
  const std::string& Command() const { return engine_.Command(); }
  std::string ExcludeHeader() const { return engine_.ExcludeHeader(); }
  const std::vector<std::string>& SettingsList() const { return engine_.SettingsList(); }
  const std::string& CountsLine() const { return engine_.CountsLine(); }
  // The action the step would carry out now.
  FileAction Pending() const { return PendingAction(engine_.Options(), engine_.Counters(), engine_.Cancelled()); }
  std::optional<VolumeInfo> Volume(char letter) const { return files_.Drives().Volume(letter); }
  bool NoConfirmDeleteAllowed() const { return settings_.allowNoConfirmDelete; }

 private:
  DirectoryEngine& engine_;
  DriveFiles& files_;
  const BackupSettings& settings_;
};

}  // namespace v2
