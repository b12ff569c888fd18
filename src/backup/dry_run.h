#pragma once
// A dry run: the run that Execute would make, built and listed step by step
// as far as the engine's listing, and no further. Its builder only notes
// what Make would create, it never calls an action step, takes no lock and
// keeps its own run list and totals, so nothing on any drive changes.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "backup/backup_control.h"
#include "backup/quillon_run_engine.h"
#include "backup/run_builder.h"
#include "backup/run_list.h"
#include "engine/directory_engine.h"
#include "platform/drive_files.h"
#include "services/user_interface.h"

namespace v2 {

// What one step of the run would do.
struct DryRunStep {
  int code = kRunHeader;  // kRunMake or an engine node's code
  int line = 0;           // the control-file line
  char source = ' ';
  char backup = ' ';
  std::string controlFilePath;
  std::uint64_t files = 0;
  std::uint64_t directories = 0;
  std::uint64_t bytes = 0;
  // Make: the directories it would create; otherwise what the step would
  // act on (Total: what it would count).
  std::vector<std::string> paths;
  // Copy and Delete: the backup copies it would keep as versions.
  std::uint64_t versions = 0;
  // The step asks the user before it acts.
  bool asks = false;
  // A Delete without confirmation that the mass-delete guard stops: the
  // run asks (default No) or, with nobody to ask, fails here.
  bool massDelete = false;
};

class DryRunEvents {
 public:
  virtual ~DryRunEvents() = default;
  virtual void Step(const DryRunStep& step) = 0;
};

class DryRun {
 public:
  DryRun(Reporter& reporter, BackupControl& backup, const DriveFiles& files, UserInterface& ui, DirectoryEngine& engine,
         std::string modulePath);
  DryRun(const DryRun&) = delete;
  DryRun& operator=(const DryRun&) = delete;

  void SetModulePath(std::string modulePath) { engine_.SetModulePath(std::move(modulePath)); }
  // --allow-mass-delete, as the run would have it.
  void SetMassDeleteAllowed(bool on) { massDeleteAllowed_ = on; }

  // Builds the run as Execute does, making nothing. 0, or -2 after a
  // reported error (the run would not start).
  int Build();
  bool Built() const { return built_; }
  // Lists every step of the built run in order. False when the run would
  // fail on the way (reported) or the listing was cancelled.
  bool Walk(DryRunEvents& events);

  // The action is in the run: on, with lines in the control file.
  bool Active(Action action) const { return builder_.Active(action); }
  // "Execute: %s for Source %c -> Backup %c", as the run would say it.
  std::string Description() const;
  // What the run would add up: directories made, files cleaned, bytes
  // totalled, directories and files copied and deleted.
  const RunTotals& Totals() const { return totals_; }
  std::uint64_t BytesCleaned() const { return bytesCleaned_; }
  std::uint64_t BytesCopied() const { return bytesCopied_; }
  std::uint64_t BytesDeleted() const { return bytesDeleted_; }

 private:
  void ReportMake(DryRunEvents& events) const;
  // Lists one engine node; false when the run would fail there.
  bool ListNode(const RunNode& node, DryRunStep& step);

  Reporter& reporter_;
  BackupSettings& settings_;
  const DriveFiles& files_;
  DirectoryEngine& quillon_;
  QuillonRunEngine engine_;
  MakePlan plan_;
  RunList list_;
  RunTotals totals_;
  RunBuilder builder_;
  // Source files a Clean step would remove: no later Copy finds them.
  std::set<std::string> cleaned_;
  std::uint64_t bytesCleaned_ = 0;
  std::uint64_t bytesCopied_ = 0;
  std::uint64_t bytesDeleted_ = 0;
  char source_ = ' ';
  char backup_ = ' ';
  bool built_ = false;
  bool massDeleteAllowed_ = false;
};

}  // namespace v2
