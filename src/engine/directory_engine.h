#pragma once
// The engine's state and its run: options, scan of every source path,
// comparison with the Reference/Copy To directory, the item list and the
// summary lines. One run at a time; the action step works on what a run
// leaves here.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/argument_table.h"
#include "engine/copy_to_notes.h"
#include "engine/engine_item_list.h"
#include "engine/engine_options.h"
#include "engine/engine_return_code.h"
#include "engine/exclude_list.h"
#include "engine/listing_format.h"
#include "engine/path_token.h"
#include "engine/run_summary.h"
#include "engine/version_keeper.h"
#include "platform/clock.h"
#include "platform/drive_files.h"
#include "services/program_info.h"
#include "services/reporter.h"
#include "services/user_interface.h"

namespace v2 {

enum EngineBusyState { kEngineIdle = 0, kEngineRun = 1, kEngineAction = 2 };

class DirectoryEngine {
 public:
  DirectoryEngine(Reporter& reporter, DriveFiles& files, UserInterface& ui, const Clock& clock);
  virtual ~DirectoryEngine() = default;

  // The program name (title, preset variable "<name>CMD") and the
  // executable's base name.
  void SetProgramName(std::string programName, std::string executableName);
  // The program's sort order setting ("GNE" by default), read at every reset.
  void SetSortOrder(std::string sortOrder) { sortOrder_ = std::move(sortOrder); }
  // Reads /E "<file" list files; null: list files are refused.
  void SetExcludeListReader(ExcludeListReader* reader) { excludeReader_ = reader; }
  // The preset variable's value, when set (the caller reads the environment).
  // Only the engine on its own takes one: a backup run's command lines are
  // complete, and a preset would change what every step copies or deletes.
  void SetPreset(std::optional<std::string> preset) { preset_ = std::move(preset); }
  // When set, every engine message is handed here as soon as it is
  // reported (and the pending message cleared); otherwise the first one
  // stays pending for the window.
  void SetMessageSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
  // A dry run: answers whether a missing Copy To/Reference directory would
  // have been made before the line runs; such a directory is compared as
  // an empty one. Empty: a missing directory is an error, as always.
  void SetPlannedDirectories(std::function<bool(std::string_view)> planned) { planned_ = std::move(planned); }
  // Keeps what the next action steps delete or replace; none when null.
  void SetVersionKeeper(VersionKeeper* keeper) { keeper_ = keeper; }
  // Whether a Copy To root (host path) ignores case; HostFoldsCase when empty.
  void SetCaseFoldProbe(std::function<bool(const std::string&)> probe) { foldProbe_ = std::move(probe); }

  // One engine command line, split (entry 0 the program path). Returns the
  // engine return code; 16, touching nothing, while a run or action step
  // is under way.
  int Run(const ArgumentTable& args);

  // What the run left.
  int ReturnCode() const { return returnCode_; }
  EngineOptions& Options() { return options_; }
  const EngineOptions& Options() const { return options_; }
  EngineItemList& Items() { return items_; }
  const EngineItemList& Items() const { return items_; }
  EngineItemList& ReferenceItems() { return referenceItems_; }
  const EngineItemList& ReferenceItems() const { return referenceItems_; }
  // Sorts the entries of every listed directory of both lists again by the
  // sort order text; the directories keep their places.
  void Resort(std::string_view sortOrder);
  EngineCounters& Counters() { return counters_; }
  const EngineCounters& Counters() const { return counters_; }
  // What the last copy left in its Copy To tree untouched.
  const CopyToNotes& Notes() const { return notes_; }
  const std::vector<std::string>& SettingsList() const { return settings_; }
  const std::string& CountsLine() const { return countsLine_; }
  const std::string& DriveTimeLine() const { return driveTimeLine_; }
  const std::string& Title() const { return title_; }
  const std::string& Command() const { return command_; }
  // The Reference/Copy To directory of the run, when it has one.
  const std::optional<ScanSpec>& ReferenceRoot() const { return referenceRoot_; }
  int BusyState() const { return busy_; }
  bool Cancelled() const { return cancelled_; }

  // The listing line of an item, and the headers of the three lists.
  std::string ListingLine(const EngineItem& item) const;
  std::string ReferenceHeader(const EngineItem& item) const;
  // "Exclude Directory and File List  (Excludes)".
  std::string ExcludeHeader() const;

  // The action step: the copy, move, delete or attribute change the
  // options ask for, on the selected items of the last run. Returns the
  // return code with 8 added for copy failures, 4 for delete failures, or -1
  // when cancelled; 16, touching nothing, while a run or action step is
  // under way. The operation flags are off afterwards.
  int ActionStep();
  // The item being worked on when the action step was cancelled.
  std::optional<std::size_t> CancelledItem() const { return cancelledItem_; }

  // The busy state, as a re-entered caller would find it.
  void SetBusyState(int state) { busy_ = state; }

  // The engine message of a path error (reported) and its return code bits.
  int ReportPathError(int error, std::string_view role, std::string_view path);

 private:
  void Reset();
  void FlushMessages();
  // Whether a folder the run holds is gone or on another disk now; reports it.
  bool DiskLost();
  // Starts holding the disk, with the folders the listing named.
  void HoldDisk();
  // A folder the command line names, links on its way followed once.
  void AddRunFolder(const std::string& host);
  // Chooses and checks the Reference/Copy To path; false stops the scan.
  bool ChooseReference(const ArgumentTable& args, int pathTokens, std::size_t lastPathToken);
  void ScanPaths(const ArgumentTable& args, std::size_t referenceToken);
  // The stored attribute bits of every listed entry, read now.
  void ReadStoredAttributes();
  DriveSpace SpaceOf(char drive) const;
  // Return code -1 and "CANCELLED: ..." after a cancel; the drive/time line.
  void EndCancelledAndTimed();

  Reporter& reporter_;
  DriveFiles& files_;
  // Through a listing, and through an action: the folders a call reached
  // stay the ones it began on (a backup run holds them across its steps).
  std::unique_ptr<DiskRun> diskRun_;
  std::vector<std::string> runFolders_;  // the source and Copy To folders named
  bool listedFromLostFolder_ = false;
  UserInterface& ui_;
  const Clock& clock_;
  std::string programName_ = kProductName;
  std::string executableName_ = kProductName;
  std::string sortOrder_ = std::string(EngineOptions::kDefaultSortOrder);
  ExcludeListReader* excludeReader_ = nullptr;
  std::optional<std::string> preset_;
  std::function<void(const std::string&)> sink_;
  std::function<bool(std::string_view)> planned_;
  std::function<bool(const std::string&)> foldProbe_;
  VersionKeeper* keeper_ = nullptr;

  EngineOptions options_;
  bool storedAttributesUnread_ = false;  // the listing's entries lack their stored bits
  EngineItemList items_;
  EngineItemList referenceItems_;
  EngineCounters counters_;
  CopyToNotes notes_;
  std::vector<std::string> settings_;
  std::string countsLine_;
  std::string driveTimeLine_;
  std::string title_;
  std::string command_;
  std::optional<ScanSpec> referenceRoot_;
  char lastDrive_ = 'C';
  int returnCode_ = 0;
  int busy_ = kEngineIdle;
  bool cancelled_ = false;
  std::optional<std::size_t> cancelledItem_;
  std::int64_t startMs_ = 0;
};

}  // namespace v2
