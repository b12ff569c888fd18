/*
 * Runs a directory command in two calls. Run parses the options, fixes the Reference/Copy To root,
 * scans the source paths into item lists and builds the counts and time lines. ActionStep then
 * copies, moves, deletes or changes attributes of what Run listed. options_, counters_ and the
 * item lists persist between the two calls and for Resort and the listing helpers. busy_ refuses a
 * second call while one is working, and the disk is held through a DiskRun only for the length of
 * each call.
 */
#include "engine/directory_engine.h"

#include <algorithm>

#include "engine/directory_scan.h"
#include "engine/entry_order.h"
#include "engine/file_action_step.h"
#include "engine/run_options.h"
#include "engine/run_summary.h"
#include "platform/file_attributes.h"
#include "platform/text.h"
#include "services/reporter.h"

namespace v2 {

DirectoryEngine::DirectoryEngine(Reporter& reporter, DriveFiles& files, UserInterface& ui, const Clock& clock)
    : reporter_(reporter), files_(files), ui_(ui), clock_(clock) {}

void DirectoryEngine::SetProgramName(std::string programName, std::string executableName) {
  programName_ = std::move(programName);
  executableName_ = std::move(executableName);
}

// Clears everything a run fills, and starts the drive used for the space line at the current
// drive.
void DirectoryEngine::Reset() {
  options_.ResetForRun(sortOrder_);
  items_.Clear();
  referenceItems_.Clear();
  counters_ = {};
  notes_.Clear();
  settings_.clear();
  countsLine_.clear();
  driveTimeLine_.clear();
  referenceRoot_.reset();
  storedAttributesUnread_ = false;
  lastDrive_ = files_.CurrentDrive();
  returnCode_ = 0;
  cancelled_ = false;
  cancelledItem_.reset();
}

// Messages are handed to the sink only when both a sink and pending text exist, and the text is
// discarded once it has been handed over.
void DirectoryEngine::FlushMessages() {
  if (!sink_ || !reporter_.Pending()) return;
  sink_(reporter_.Text());
  reporter_.Discard();
}

// An empty role reads " File Spec: "; the role "Copy To" reads " Copy To Directory: ". The path
// uses %.*s because a string_view need not be null-terminated.
int DirectoryEngine::ReportPathError(int error, std::string_view role, std::string_view path) {
  const std::string rolePart = role.empty() ? std::string(" File Spec: ") : " " + std::string(role) + " Directory: ";
  reporter_.Report(Reporter::kQuillon, "%s%s\"%.*s\"", PathErrorText(error), rolePart.c_str(), int(path.size()),
                   path.data());
  FlushMessages();
  return PathErrorBits(error);
}

int DirectoryEngine::Run(const ArgumentTable& args) {
  // One run at a time: a run started while the user interface breathes
  // inside another would pull the lists from under it.
  if (busy_ != kEngineIdle) return 16;
  Reset();
  command_.clear();
  // The path and option tokens are joined with single spaces for the CANCELLED message.
  for (std::size_t i = 1; i < args.Count(); ++i) command_ += (i > 1 ? " " : "") + args[i];

  ui_.SetBusyText("Working");
  busy_ = kEngineRun;
  runFolders_.clear();
  // The list of run folders is cleared just before, so only folders added by this run get
  // registered.
  HoldDisk();
  startMs_ = clock_.TickMs();
  // The title is shorter when the executable and program names are equal without regard to case.
  title_ = EqualsNoCase(executableName_, programName_)
               ? Format("%s - %s", programName_.c_str(), kProductDescription)
               : Format("%s -> %s - %s", executableName_.c_str(), programName_.c_str(), kProductDescription);

  RunOptionInputs inputs;
  inputs.programName = programName_;
  inputs.preset = preset_;
  inputs.now = clock_.Now();
  inputs.excludeReader = excludeReader_;
  const RunOptionsResult parsed = ParseRunOptions(reporter_, options_, args, inputs);
  returnCode_ |= parsed.returnCode;
  FlushMessages();

  if (!parsed.commandLineFailed) {
    settings_ = SettingsLines(options_);
    if (options_.versionOnly) {
      // The version case replaces any bits gathered so far.
      returnCode_ = kEngineVersion;
    } else if (!options_.helpRequested) {
      ui_.SetBusyText(options_.totalsOnly || options_.subdirTotals ? "Totaling" : "Reading");
      if (ChooseReference(args, parsed.pathTokens, parsed.lastPathToken)) {
        const bool reference = options_.copy || options_.referenceCompare;
        // The reference token is left out of the scan only with two or more path tokens; with one,
        // the reference is the current directory and that token is scanned as a source.
        ScanPaths(args, reference && parsed.pathTokens >= 2 ? parsed.lastPathToken : 0);
      }
    }
  }

  if (returnCode_ != kEngineVersion) {
    // Nothing listed with no error becomes kEngineNothingFound. The counts line is skipped only
    // when the code is exactly a command-line error with nothing listed.
    if (!counters_.AnythingListed() && returnCode_ == 0) returnCode_ = kEngineNothingFound;
    if (!(returnCode_ == kEngineCommandLineError && !counters_.AnythingListed()))
      countsLine_ = v2::CountsLine(counters_, options_);
  }
  EndCancelledAndTimed();
  // An empty reference list still gets its root directory as a header.
  if ((options_.copy || options_.referenceCompare) && referenceItems_.Empty() && referenceRoot_)
    referenceItems_.AddDirectory({referenceRoot_->Spec(), referenceRoot_->directory, {}, {}});
  if (options_.confirm == 2 && returnCode_ == kEngineNothingFound) options_.confirm = 0;
  ui_.SetBusyText("");
  busy_ = kEngineIdle;
  // What was listed from a folder that is gone now (read through the
  // descriptor still held) must not be acted on.
  listedFromLostFolder_ = PendingAction(options_, counters_, cancelled_) != FileAction::kNone && DiskLost();
  // Held no longer than the call: a listing that is never acted on (a
  // confirmation cancelled) must not keep the disks of this run for the next.
  diskRun_.reset();
  return returnCode_;
}

// Returns true at once when neither copy nor compare needs a root. The root is the last path
// token, or the current directory when there is one path. With no path, copy reports too few paths
// and compare an invalid reference directory.
bool DirectoryEngine::ChooseReference(const ArgumentTable& args, int pathTokens, std::size_t lastPathToken) {
  const bool copy = options_.copy, compare = options_.referenceCompare;
  if (!copy && !compare) return true;
  const char* role = copy && compare ? "Reference/Copy To" : (copy ? "Copy To" : "Reference");
  std::string token;
  if (pathTokens >= 2) {
    token = args[lastPathToken];
  } else if (pathTokens == 1) {
    token = files_.CurrentDirectory();
  } else if (copy) {
    reporter_.Report(Reporter::kQuillon,
                     "Command Line Error - Too few Paths: Source [drive:][path] not specified for %s Path!", role);
    FlushMessages();
    returnCode_ |= kEngineInvalidPath;
    return false;
  } else {
    returnCode_ |= ReportPathError(kInvalidDirectory, "Reference", "");
    return false;
  }
  ScanSpec root;
  // A path the planned_ hook accepts may not exist yet; it is taken as a whole directory with a
  // trailing backslash, and its host is empty when ToHost fails.
  if (planned_ && planned_(token) && files_.FileExists(token) == PathKind::kMissing) {
    root.directory = token.back() == '\\' ? token : token + '\\';
    root.host = files_.ToHost(token).value_or(std::string());
    root.pattern = "*.*";
  } else if (const int error = ResolvePathToken(files_, token, root); error != kPathOk) {
    returnCode_ |= ReportPathError(error, role, token);
    return false;
  }
  // The root must name a whole directory: a pattern such as "*.txt" is refused, and it is reported
  // with the "Reference" role.
  if (root.pattern != "*.*") {
    returnCode_ |= ReportPathError(kInvalidDirectory, "Reference", token);
    return false;
  }
  if (copy && options_.alternateNames) {
    reporter_.Report(Reporter::kQuillon, "Copy with Alternate 8.3 names Not Allowed!");
    FlushMessages();
    returnCode_ |= kEngineCommandLineError;
    return false;
  }
  settings_.push_back(ReferencePathLine(root.Spec(), options_));
  // A link a control line names is followed once, here, and never again.
  if (!root.host.empty()) AddRunFolder(root.host);
  referenceRoot_ = std::move(root);
  return true;
}

void DirectoryEngine::ScanPaths(const ArgumentTable& args, std::size_t referenceToken) {
  // One scan reads every source path, so its counts add up across paths.
  DirectoryScan scan(reporter_, options_, files_, ui_, {items_, referenceItems_, counters_, notes_});
  // When the options never look at the stored attribute bits, the scan leaves them unread and
  // Resort reads them later on demand.
  storedAttributesUnread_ = !options_.ConsultsStoredAttributes();
  if (foldProbe_) scan.SetCaseFoldProbe(foldProbe_);
  if (referenceRoot_) scan.SetReferenceRoot(*referenceRoot_);
  scan.SetReportHook([this] { FlushMessages(); });
  const auto scanOne = [&](std::string_view token) {
    ScanSpec spec;
    if (const int error = ResolvePathToken(files_, token, spec); error != kPathOk) {
      returnCode_ |= ReportPathError(error, {}, token);
      return;
    }
    settings_.push_back(SourcePathLine(spec.Spec(), options_));
    AddRunFolder(spec.host);
    // The space line ends up showing the drive of the last source scanned.
    lastDrive_ = spec.Drive();
    scan.ScanSource(spec);
    FlushMessages();
  };
  bool anyPath = false;
  // Option tokens are skipped, and the loop stops as soon as the scan is cancelled.
  for (std::size_t i = 1; i < args.Count() && !scan.Cancelled(); ++i) {
    if (IsOptionToken(args[i])) continue;
    anyPath = true;
    if (i != referenceToken) scanOne(args[i]);
  }
  // With no path token at all, the scan runs once with an empty token.
  if (!anyPath && !scan.Cancelled()) scanOne({});
  cancelled_ = scan.Cancelled();
  returnCode_ |= scan.ReturnBits();
  if (const std::uint64_t collisions = scan.CaseCollisions(); collisions > 0) {
    reporter_.Report(Reporter::kQuillon,
                     "Copy To ignores case: %llu names not copied (each differs only in case from another's)",
                     static_cast<unsigned long long>(collisions));
    FlushMessages();
  }
  // In path order, not in the order the directories happen to be read in.
  std::sort(notes_.newerCopies.begin(), notes_.newerCopies.end());
  std::sort(notes_.excludedCopies.begin(), notes_.excludedCopies.end());
}

// When the drive's space is unknown, only the drive letter is filled in and the sizes stay zero.
DriveSpace DirectoryEngine::SpaceOf(char drive) const {
  DriveSpace space;
  space.drive = drive;
  if (const auto disk = files_.Drives().Space(drive)) {
    space.allocationUnit = disk->allocationUnit;
    space.freeBytes = disk->freeBytes;
    space.totalBytes = disk->totalBytes;
  }
  return space;
}

void DirectoryEngine::HoldDisk() {
  // The old hold is released before the new one is made, so two DiskRuns never coexist. The
  // folders recorded so far are then registered with the new disk.
  diskRun_.reset();
  diskRun_ = std::make_unique<DiskRun>(files_.SharedDisk());
  for (const std::string& folder : runFolders_) files_.Disk().AddRunFolder(folder);
}

void DirectoryEngine::AddRunFolder(const std::string& host) {
  // Each folder is remembered so that a later HoldDisk, such as the one in ActionStep, registers
  // it again.
  runFolders_.push_back(host);
  files_.Disk().AddRunFolder(host);
}

bool DirectoryEngine::DiskLost() {
  const std::string lost = files_.Disk().LostFolder();
  if (lost.empty()) return false;
  const auto windows = files_.Drives().ToWindows(lost);
  // The folder is shown in its Windows form when one is known, otherwise by its host path.
  reporter_.Report(Reporter::kQuillon,
                   "Disk Changed: \"%s\" (%s) is gone or on another disk since the run began, nothing done",
                   windows ? windows->c_str() : lost.c_str(), lost.c_str());
  FlushMessages();
  return true;
}

void DirectoryEngine::EndCancelledAndTimed() {
  if (cancelled_) {
    // A cancel replaces the whole return code.
    returnCode_ = kEngineCancelled;
    reporter_.Report(Reporter::kQuillon, "CANCELLED: %s", command_.c_str());
    FlushMessages();
  }
  // The elapsed time is in seconds since startMs_, so 2500 ms gives 2.5.
  driveTimeLine_ =
      v2::DriveTimeLine(SpaceOf(lastDrive_), options_.allocationUnits, double(clock_.TickMs() - startMs_) / 1000.0);
}

int DirectoryEngine::ActionStep() {
  if (busy_ != kEngineIdle) return 16;
  busy_ = kEngineAction;
  startMs_ = clock_.TickMs();
  HoldDisk();
  // The action is derived again from the options and counts that Run left.
  const FileAction action = PendingAction(options_, counters_, cancelled_);
  if (action != FileAction::kNone && (listedFromLostFolder_ || DiskLost())) {
    // When the listing came from a lost folder, or the disk is lost now, nothing is touched; a
    // delete sets the delete-failed bit and any other action the copy-failed bit.
    returnCode_ |= action == FileAction::kDelete ? kEngineDeleteFailed : kEngineCopyFailed;
  } else if (action != FileAction::kNone) {
    // Indexed by the enum value, from kNone at 0 to kChangeAttributes at 4, so the order must
    // match FileAction.
    static constexpr const char* kStatus[] = {"", "Copying", "Moving", "Deleting", "Changing Attr"};
    ui_.SetBusyText(kStatus[static_cast<int>(action)]);
    FileActionStep step(options_, items_, files_, ui_, clock_);
    returnCode_ |= step.Run(action);
    for (const std::string& message : step.Messages()) {
      reporter_.Report(Reporter::kQuillon, "%s", message.c_str());
      FlushMessages();
    }
    for (const std::string& warning : step.Warnings()) reporter_.Warn(warning);
    const ActionCounts& done = step.Counts();
    // The listing counts of the action are overwritten with what the step actually did.
    counters_.filesCopied = done.filesCopied;
    counters_.bytesCopied = done.bytesCopied;
    counters_.directoriesCreated = done.directoriesCreated;
    counters_.filesDeleted = done.filesDeleted;
    counters_.bytesDeleted = done.bytesDeleted;
    counters_.directoriesRemoved = done.directoriesRemoved;
    countsLine_ = step.SummaryLine(action, options_, counters_.directoriesRead);
    // After a copy the target's free space is the one that matters.
    if ((action == FileAction::kCopy || action == FileAction::kMove) && referenceRoot_)
      lastDrive_ = referenceRoot_->Drive();
    // Copies that went to the disk after it was unmounted are not on it.
    if (DiskLost()) returnCode_ |= action == FileAction::kDelete ? kEngineDeleteFailed : kEngineCopyFailed;
    // A cancel during Run stays in effect even when the step itself was not cancelled.
    cancelled_ = cancelled_ || step.Cancelled();
    cancelledItem_ = step.CancelledItem();
    ui_.SetProgressLine(0, "");
    ui_.SetProgressLine(1, "");
  }
  EndCancelledAndTimed();
  // A second action step finds nothing to do.
  options_.copy = options_.deleteFiles = options_.changeAttributes = false;
  diskRun_.reset();
  ui_.SetBusyText("");
  busy_ = kEngineIdle;
  return returnCode_;
}

void DirectoryEngine::Resort(std::string_view sortOrder) {
  options_.sortKeys = SortKeyList::FromText(sortOrder);
  // The scan left the stored bits unread where nothing looked at them; an
  // order by them needs them now.
  if (storedAttributesUnread_ && options_.sortKeys.Holds(SortKeyList::kHsr)) {
    storedAttributesUnread_ = false;
    ReadStoredAttributes();
  }
  SortListedEntries(items_, options_.sortKeys);
  SortListedEntries(referenceItems_, options_.sortKeys);
  // The settings lines name the order the lists are in.
  for (std::string& line : settings_)
    if (line.starts_with("Sort Order")) line = SortOrderLine(options_.sortKeys);
}

void DirectoryEngine::ReadStoredAttributes() {
  for (std::size_t i = 0; i < items_.Size(); ++i) {
    EngineItem& item = items_[i];
    // Headers and "." or ".." entries are skipped. A host path that cannot be found or read leaves
    // the attributes as scanned, and the engine's mark bit is masked off.
    if (item.IsHeader() || item.entry.IsDotDir()) continue;
    const auto host = files_.ToHost(items_.DirectoryOf(item).directory + item.entry.name);
    std::uint32_t attributes = 0;
    if (host && GetHostAttributes(*host, attributes) == 0) item.entry.attributes = attributes & ~kAttrEngineMark;
  }
}

std::string DirectoryEngine::ListingLine(const EngineItem& item) const {
  // Headers are shown by their header text, and entries are formatted by the run's options within
  // their directory.
  if (item.IsHeader()) return items_.HeaderText(item);
  return ListingFormat(options_).Line(item.entry, items_.DirectoryOf(item).directory);
}

std::string DirectoryEngine::ReferenceHeader(const EngineItem& item) const {
  return referenceItems_.HeaderText(item, "Reference/Copy To");
}

std::string DirectoryEngine::ExcludeHeader() const {
  return Format("%s  (Excludes)", ExcludeListTitle(options_).c_str());
}

}  // namespace v2
