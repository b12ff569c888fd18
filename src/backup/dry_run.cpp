/*
 * Replays the run Execute would make without acting: Build resets all state and has the builder
 * fill list_ and note Make's directories in plan_. Walk first reports those planned directories,
 * then goes through list_ in order; header nodes switch the drive letters, and every other node
 * goes through ListNode, which lists with the engine, counts what its pending action touches and
 * adds to the totals. Walk stops at the first node that would fail or trips the mass-delete guard.
 */
#include "backup/dry_run.h"

#include "backup/mass_delete_guard.h"
#include "backup/run_controller.h"
#include "engine/action_selection.h"
#include "platform/text.h"

namespace v2 {

namespace {

// Any code other than Clean, Total and Delete lists with Copy's confirm state.
Action NodeAction(int code) {
  switch (code) {
    case kRunClean: return kClean;
    case kRunTotal: return kTotal;
    case kRunDelete: return kDelete;
    default: return kCopy;
  }
}

}  // namespace

DryRun::DryRun(Reporter& reporter, BackupControl& backup, const DriveFiles& files, UserInterface& ui,
               DirectoryEngine& engine, std::string modulePath)
    : reporter_(reporter),
      settings_(backup.settings),
      files_(files),
      quillon_(engine),
      engine_(reporter, engine, std::move(modulePath)),
      builder_(reporter, backup.settings, backup.control, backup.drives, files, ui, list_, totals_) {
  // builder_ is declared after plan_, list_ and totals_, so they exist before it is handed them;
  // with a plan set it only notes what Make would create.
  builder_.SetPlan(&plan_);
  builder_.SetUsualPair(&backup.commands.Usual());
}

int DryRun::Build() {
  list_.clear();
  plan_.Clear();
  cleaned_.clear();
  bytesCleaned_ = bytesCopied_ = bytesDeleted_ = 0;
  source_ = ToUpperAscii(settings_.source);
  backup_ = ToUpperAscii(settings_.backup);
  // Any nonzero builder result becomes -2; Built() keeps whether it gave 0.
  built_ = builder_.BuildRunList() == 0;
  return built_ ? 0 : -2;
}

std::string DryRun::Description() const { return builder_.Description(source_, backup_); }

void DryRun::ReportMake(DryRunEvents& events) const {
  for (const MakePlan::Directory& made : plan_.Directories()) {
    if (made.parent) continue;  // shown with the line's own directory
    DryRunStep step;
    step.code = kRunMake;
    step.line = made.line;
    step.source = source_;
    step.backup = made.backup;
    step.controlFilePath = list_.empty() ? std::string() : list_.front().controlFilePath;
    step.directories = 1;
    // Each reported directory gathers every planned path with the same line and backup letter, its
    // parents included.
    for (const MakePlan::Directory& other : plan_.Directories())
      if (other.line == made.line && other.backup == made.backup) step.paths.push_back(other.path);
    step.asks = settings_.State(kMake) == kYesConfirm;
    events.Step(step);
  }
}

bool DryRun::Walk(DryRunEvents& events) {
  ReportMake(events);
  // While walking, the engine can ask plan_ whether a path is one Make would create; the Unplan
  // guard clears that check on every return, the early false ones included.
  quillon_.SetPlannedDirectories([this](std::string_view path) { return plan_.Has(path); });
  struct Unplan {
    DirectoryEngine& engine;
    ~Unplan() { engine.SetPlannedDirectories({}); }
  } unplan{quillon_};
  std::string controlFilePath;
  for (const RunNode& node : list_) {
    if (node.code == kRunHeader) {
      engine_.ClearLists();
      // A header node's text holds the source letter first and the backup letter second; a shorter
      // text leaves a blank.
      source_ = node.text.size() > 0 ? node.text[0] : ' ';
      backup_ = node.text.size() > 1 ? node.text[1] : ' ';
      controlFilePath = node.controlFilePath;
      continue;
    }
    DryRunStep step;
    step.code = node.code;
    step.line = node.line;
    step.source = source_;
    step.backup = backup_;
    step.controlFilePath = controlFilePath;
    if (!ListNode(node, step)) return false;
    // The step is reported before the guard check, so the step that trips it still appears.
    events.Step(step);
    if (step.massDelete) {
      // The run stops here unless someone lets it through.
      const RunEngineCounts counts = engine_.Counts();
      reporter_.Message(
          "%s", MassDeleteGuard::Refusal(counts.filesListed, counts.filesCompared, ListedPath(node.text)).c_str());
      return false;
    }
  }
  return true;
}

bool DryRun::ListNode(const RunNode& node, DryRunStep& step) {
  const std::string commandLine =
      node.text + std::string(RunController::ConfirmSwitch(settings_.State(NodeAction(node.code))));
  if (!RunController::CommandLineFits(reporter_, commandLine)) return false;
  // A backup directory that Make would create holds nothing to delete.
  if (node.code == kRunDelete && plan_.Has(ListedPath(node.text))) return true;
  if (!engine_.Parse(commandLine)) return false;
  if (engine_.List() == RunEngine::kCancelled) return false;
  const RunEngineCounts counts = engine_.Counts();
  if (node.code == kRunTotal) {
    // Total only counts: its bytes go into totalBytes and no paths are listed.
    totals_.totalBytes += static_cast<double>(counts.bytesListed);
    step.files = counts.filesListed;
    step.bytes = counts.bytesListed;
    return true;
  }
  if (node.code == kRunDelete && !RunController::DeleteStaysOnBackup(reporter_, engine_, step.backup, commandLine))
    return false;
  step.asks = engine_.ConfirmOn() && engine_.HasWork();
  // A step that asks the user before acting never trips the guard.
  if (node.code == kRunDelete && !step.asks && engine_.HasWork() && !massDeleteAllowed_)
    step.massDelete = MassDeleteGuard::Trips(counts.filesListed, counts.filesCompared);

  const FileAction action = PendingAction(quillon_.Options(), quillon_.Counters(), quillon_.Cancelled());
  const EngineItemList& items = quillon_.Items();
  for (const EngineItem& item : items.Items()) {
    if (!TouchedBy(item, action)) continue;
    std::string path = items.SourcePath(item);
    // Copy skips source paths that an earlier Clean node in list_ would remove, compared
    // upper-cased.
    if (node.code == kRunCopy && cleaned_.contains(UpperAscii(path))) continue;
    if (item.entry.IsDirectory()) {
      ++step.directories;
    } else {
      ++step.files;
      step.bytes += item.entry.size;
      if (node.code == kRunClean) cleaned_.insert(UpperAscii(path));
      // What Delete removes, and what Copy overwrites, is kept.
      if (settings_.versionDays > 0 &&
          (node.code == kRunDelete ||
           (node.code == kRunCopy && files_.FileExists(items.TargetPath(item)) != PathKind::kMissing)))
        ++step.versions;
    }
    step.paths.push_back(std::move(path));
  }
  const auto add = [](std::uint32_t& total, std::uint64_t value) {
    // Saturates at UINT32_MAX: 4294967290 plus 10 stays 4294967295. The byte counts stay 64-bit
    // and are not capped.
    total = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{total} + value, UINT32_MAX));
  };
  switch (node.code) {
    case kRunClean:
      add(totals_.filesCleaned, step.files);
      bytesCleaned_ += step.bytes;
      break;
    case kRunCopy:
      add(totals_.directoriesCopied, step.directories);
      add(totals_.filesCopied, step.files);
      bytesCopied_ += step.bytes;
      break;
    case kRunDelete:
      add(totals_.directoriesDeleted, step.directories);
      add(totals_.filesDeleted, step.files);
      bytesDeleted_ += step.bytes;
      break;
    // Total returned earlier, so only Clean, Copy and Delete add here.
    default: break;
  }
  return true;
}

}  // namespace v2
