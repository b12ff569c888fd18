#include "engine/directory_scan.h"

#include <algorithm>
#include <cerrno>
#include <thread>
#include <unordered_map>

#include "engine/engine_return_code.h"
#include "engine/entry_order.h"
#include "platform/case_lookup.h"
#include "platform/copy_support.h"
#include "platform/environment.h"
#include "platform/file_time.h"
#include "platform/name_match.h"
#include "platform/text.h"
#include "platform/volume.h"
#include "services/reporter.h"

namespace v2 {

namespace {

const char* KindText(EntryKind kind) {
  switch (kind) {
    case EntryKind::kDirectory: return "directory";
    case EntryKind::kLink: return "symbolic link";
    case EntryKind::kFile: break;
  }
  return "file";
}

// Reads run on the other cores while the run's thread lists; a few more
// than cores, as the reads mostly wait on the file system.
unsigned ReadWorkers() { return std::clamp(std::thread::hardware_concurrency(), 2u, 4u); }
// Directories read ahead and not yet walked, at most: the subdirectories
// read ahead of a small directory fill many places at once.
constexpr std::size_t kReadWindow = 256;
// Entries of directories read ahead and not yet walked, past which no more
// subdirectories are read ahead: a window of large directories would
// otherwise hold much of a tree.
constexpr std::size_t kEntriesAhead = 16384;
// Directories smaller than this say little of how much of a tree differs.
constexpr std::size_t kFewEntries = 8;

}  // namespace

DirectoryScan::DirectoryScan(Reporter& reporter, const EngineOptions& options, const DriveFiles& files,
                             UserInterface& ui, ScanOutput output)
    : reporter_(reporter),
      options_(options),
      files_(files),
      ui_(ui),
      out_(output),
      excludes_(options.excludes),
      perDirectory_(options.subdirectories && options.referenceSubdirectories),
      storedAttributesUsed_(options.ConsultsStoredAttributes()),
      subdirectoriesAhead_(!options.deleteFiles),
      pool_(ReadWorkers(), kReadWindow, [this](const FoundDirectory& found) { return SubdirectoryReads(found); },
            {[](const FoundDirectory& found) { return found.entries.size(); }, kEntriesAhead}) {
  const bool operation = options.copy || options.deleteFiles || options.changeAttributes;
  if (options.bareMode != 0 || operation) baseFlags_ = kItemSelected | kItemSelected2;
  if (options.copy) baseFlags_ |= kItemCopy;
  if (options.deleteFiles) baseFlags_ |= kItemDelete;
  if (options.changeAttributes) baseFlags_ |= kItemChangeAttributes;
}

bool DirectoryScan::PollCancel() { return cancel_(); }

std::uint64_t DirectoryScan::AllocationUnit(char drive) {
  const int i = ToUpperAscii(drive) - 'A';
  if (i < 0 || i >= 26) return 1;
  if (units_[i] == 0) {
    const auto space = files_.Drives().Space(static_cast<char>('A' + i));
    units_[i] = (space && space->allocationUnit > 0) ? space->allocationUnit : 1;
  }
  return units_[i];
}

TimedEntry DirectoryScan::MakeEntry(const FindEntry& found) const {
  const auto known = [](const struct timespec& t) { return t.tv_sec != 0 || t.tv_nsec != 0; };
  TimedEntry timed;
  EngineEntry& e = timed.entry;
  e.attributes = found.attributes & ~kAttrEngineMark;
  e.size = found.size;
  timed.time = found.writeTime;
  if (options_.fileTimeKind == 1 && known(found.accessTime)) timed.time = found.accessTime;
  if (options_.fileTimeKind == 2 && known(found.creationTime)) timed.time = found.creationTime;
  DosDateTime dos;
  ToDosDateTime(FileTimeFromUnix(timed.time.tv_sec, timed.time.tv_nsec), options_.gmtTimes, dos);
  e.date = dos.date;
  e.time = dos.time;
  e.name = (options_.alternateNames && !found.shortName.empty()) ? found.shortName : found.name;
  return timed;
}

bool DirectoryScan::IsExcluded(std::string_view name, bool directory) const {
  return (directory ? options_.excludeDirectories : options_.excludeFiles) && !excludes_.Empty() &&
         excludes_.Matches(name);
}

bool DirectoryScan::Excluded(const EngineEntry& e, std::string_view longName, EngineCounters& c) const {
  if (!IsExcluded(longName, e.IsDirectory())) return false;
  ++(e.IsDirectory() ? c.excludedDirectories : c.excludedFiles);
  return true;
}

void DirectoryScan::Reported() {
  if (reportHook_) reportHook_();
}

bool DirectoryScan::AttributeFilter() const {
  return (options_.mustHaveAny | options_.mustHaveAll | options_.mustNotHaveAny | options_.mustNotHaveAll) != 0;
}

void DirectoryScan::CompleteAttributes(const std::string& host, FindEntry& found, EngineEntry& e,
                                       std::size_t& asked) const {
  ++asked;
  if (!found.storedPending || !storedAttributesUsed_) return;
  CompleteStoredAttributes(host, found);
  e.attributes = found.attributes & ~kAttrEngineMark;
}

bool DirectoryScan::WalkExcluded(std::string_view name) const { return IsExcluded(name, true); }

bool DirectoryScan::ReportPathTooLong(const FindResult& result, const std::string& directory) {
  if (result.status != FindStatus::kOther || result.error != ENAMETOOLONG) return false;
  // The reason first: the path itself outgrows the message. Copies, deletes
  // and the reference read go by the same host paths, so the walk stops here
  // and the run counts it rather than seeming whole.
  reporter_.Report(Reporter::kQuillon, "Path too long, not read: \"%s\"", directory.c_str());
  Reported();
  returnBits_ |= kEngineInvalidPath;
  return true;
}

bool DirectoryScan::ReportFindFailure(const FindResult& result, const std::string& directory) {
  if (ReportPathTooLong(result, directory)) return true;
  bool failed = false;
  switch (result.status) {
    case FindStatus::kOk:
    case FindStatus::kFileNotFound:
    case FindStatus::kPathNotFound: break;
    case FindStatus::kAccessDenied:
      failed = true;
      // A lister walking a tree passes over what it may not read; a copy
      // that leaves a directory out says so, or a backup would look whole.
      if ((options_.totalsOnly || options_.subdirTotals || options_.subdirectories) && !options_.copy) break;
      [[fallthrough]];
    case FindStatus::kOther:
      failed = true;
      errno = result.error;
      reporter_.Report(Reporter::kSystem, "\"%s\"", directory.c_str());
      Reported();
      break;
  }
  // A name that cannot be written as a Windows path is never silently left out.
  for (const std::string& name : result.unrepresentable) {
    reporter_.Report(Reporter::kQuillon, "Name holds a backslash, not listed: \"%s%s\"", directory.c_str(),
                     name.c_str());
    Reported();
  }
  return failed;
}

DirectoryScan::Total DirectoryScan::SubtreeTotal(const std::string& host, const std::string& directory,
                                                 const WalkPath& path) {
  const std::uint64_t unit = AllocationUnit(directory[0]);
  Total total;
  struct Pending {
    std::string host;
    std::string windows;  // "C:\A\B\"
    WalkPath path;        // down to it
  };
  std::vector<Pending> pending{{host, directory, path}};
  FindOptions find;
  find.disk = &files_.Disk();
  find.dotEntries = false;
  find.storedAttributes = AttributeFilter();
  while (!pending.empty() && !cancel_.Cancelled()) {
    const Pending at = std::move(pending.back());
    pending.pop_back();
    std::vector<std::string> loops;
    const FindResult result = FindInHostDirectory(at.host, "*.*", at.windows.size() == 3, find, [&](FindEntry& found) {
      if (PollCancel()) return false;
      if (found.attributes & kAttrDirectory) {
        if (WalkExcluded(found.name)) return true;
        if (at.path.Holds(found.identity))
          loops.push_back(at.windows + found.name);
        else
          pending.push_back(
              {JoinHost(at.host, found.name), at.windows + found.name + "\\", at.path.Down(found.identity)});
        return true;
      }
      const EngineEntry e = MakeEntry(found).entry;
      if (!PassesFilters(e, options_) || IsExcluded(found.name, false)) return true;
      total.bytes += options_.allocationUnits ? RoundedToUnit(e.size, unit) : e.size;
      total.allocated += RoundedToUnit(e.size, unit);
      return true;
    });
    // A walk with /S reads (and reports) every one of these directories itself.
    if (!options_.subdirectories) {
      ReportPathTooLong(result, at.windows);
      for (const std::string& loop : loops) ReportLoop(loop);
    }
  }
  return total;
}

DirectoryScan::FoundDirectory DirectoryScan::Enumerate(const std::optional<std::string>& host, std::string_view pattern,
                                                       bool driveRoot, const FindOptions& find) {
  FoundDirectory found;
  if (!host) {
    // A letter without a root is no empty directory.
    found.result.status = FindStatus::kOther;
    found.result.error = ENODEV;
    return found;
  }
  found.result = FindInHostDirectory(*host, pattern, driveRoot, find, [&found](FindEntry& entry) {
    found.entries.push_back(std::move(entry));
    return true;
  });
  return found;
}

DirectoryScan::Pool::Request DirectoryScan::SourceRead(const Node& node, bool walk) const {
  // Walking needs every subdirectory, so the directory is read whole and the
  // pattern applied by the walk.
  std::string pattern = walk && node.pattern != "*.*" ? "*.*" : node.pattern;
  FindOptions find;
  find.disk = &files_.Disk();
  find.shortNames = options_.alternateNames;
  find.dotEntries = options_.includeDotDirs;  // nothing else looks at them
  // Where a reference is compared, most entries usually match it and are
  // passed over: the few that do not take their stored bits one by one,
  // until a directory shows that most differ.
  find.storedAttributes =
      storedAttributesUsed_ && (storedWithRead_ || !(options_.referenceCompare && node.referenceExpected));
  std::optional<FoundDirectory::Origin> origin;
  if (walk && subdirectoriesAhead_)
    origin = FoundDirectory::Origin{node.host, node.directory, find, false, node.order, node.path};
  std::string key = SourceKey(node.host, pattern);
  return DirectoryRead(std::move(key), node.host, std::move(pattern), node.directory.size() == 3, find,
                       std::move(origin));
}

std::string DirectoryScan::SourceKey(const std::string& host, std::string_view pattern) {
  std::string key = "S" + host + '\0';
  key += pattern;
  return key;
}

std::string DirectoryScan::SourceKey(const Node& node, bool walk) const {
  return SourceKey(node.host, walk && node.pattern != "*.*" ? "*.*" : node.pattern);
}

DirectoryScan::Pool::Request DirectoryScan::DirectoryRead(std::string key, std::optional<std::string> host,
                                                          std::string pattern, bool driveRoot, const FindOptions& find,
                                                          std::optional<FoundDirectory::Origin> origin) {
  Pool::Order order = origin ? origin->order : Pool::Order();
  return {std::move(key),
          [host = std::move(host), pattern = std::move(pattern), driveRoot, find, origin = std::move(origin)] {
            FoundDirectory found = Enumerate(host, pattern, driveRoot, find);
            found.origin = origin;
            return found;
          },
          std::move(order)};
}

std::vector<DirectoryScan::Pool::Request> DirectoryScan::SubdirectoryReads(const FoundDirectory& found) const {
  std::vector<Pool::Request> requests;
  if (!found.origin) return requests;
  const FoundDirectory::Origin& at = *found.origin;
  std::vector<std::string> names;
  std::unordered_map<std::string_view, FileIdentity> identities;
  for (const FindEntry& f : found.entries) {
    // Not through a link: the walk never reads the backup through one.
    const bool directory = (f.attributes & kAttrDirectory) != 0 && (f.attributes & kAttrReparsePoint) == 0;
    if (!directory || f.name == "." || f.name == ".." || WalkExcluded(f.name) || at.path.Holds(f.identity)) continue;
    names.push_back(f.name);
    identities.emplace(f.name, f.identity);
  }
  SortWalkOrder(names, options_.sortKeys);
  if (names.size() > kReadWindow) names.resize(kReadWindow);  // the rest would find no room
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    FoundDirectory::Origin child{
        JoinHost(at.host, name),       at.directory + name + "\\", at.find, at.reference, at.order,
        at.path.Down(identities[name])};
    child.order.push_back(static_cast<std::uint32_t>(i));
    child.find.followLink = false;
    std::string key = at.reference ? ReferenceKey(child.directory) : SourceKey(child.host, "*.*");
    std::string host = child.host;
    const FindOptions find = child.find;  // taken before child moves into the request
    requests.push_back(DirectoryRead(std::move(key), std::move(host), "*.*", false, find, std::move(child)));
  }
  return requests;
}

DirectoryScan::Pool::Request DirectoryScan::ReferenceRead(const std::string& directory,
                                                          const Pool::Order& order) const {
  FindOptions find;
  find.disk = &files_.Disk();
  find.shortNames = options_.alternateNames;
  find.dotEntries = options_.includeDotDirs;
  // The reference test needs names, types, dates and sizes; the stored
  // attribute bits only show in the reference listing. A walk with a
  // reference directory per source directory keeps only the last listing,
  // so only /DR pays for them there.
  find.storedAttributes = options_.displayReference || !perDirectory_;
  // Below the root the backup is never read through a link: what it points
  // to is no copy of the source.
  find.followLink = referenceRoot_ && directory == referenceRoot_->directory;
  std::optional<std::string> host = ReferenceHost(directory);
  std::optional<FoundDirectory::Origin> origin;
  if (perDirectory_ && subdirectoriesAhead_ && host) {
    origin = FoundDirectory::Origin{*host, directory, find, true, order};
    origin->find.followLink = false;
  }
  return DirectoryRead(ReferenceKey(directory), std::move(host), "*.*", directory.size() == 3, find, std::move(origin));
}

std::string DirectoryScan::ReferenceKey(const std::string& directory) { return "R" + directory; }

std::optional<std::string> DirectoryScan::ReferenceHost(const std::string& directory) const {
  // Below the root a name in another case would be another directory, one
  // that a source sibling of that very name may own.
  if (!referenceRoot_ || !directory.starts_with(referenceRoot_->directory)) return HostDirectory(files_, directory);
  std::string host = referenceRoot_->host;
  std::string_view rest = std::string_view(directory).substr(referenceRoot_->directory.size());
  while (!rest.empty()) {
    const std::size_t slash = std::min(rest.find('\\'), rest.size());
    if (slash > 0) host = JoinHost(host, rest.substr(0, slash));
    rest.remove_prefix(std::min(slash + 1, rest.size()));
  }
  return host;
}

std::optional<std::string> DirectoryScan::ReferenceTarget(const Node& node) const {
  if (!referenceRoot_ || !(options_.copy || options_.referenceCompare)) return std::nullopt;
  return perDirectory_ ? referenceRoot_->directory + node.referenceRelative : referenceRoot_->directory;
}

void DirectoryScan::ReadAhead(std::vector<Node>& pending) {
  // Deep enough to keep the workers busy through a run of small
  // directories; the pool's window bounds what is held.
  constexpr std::size_t kNodesAhead = 16;
  std::vector<Node*> nodes;
  std::vector<std::size_t> reads;  // the requests of each node
  std::vector<Pool::Request> requests;
  for (std::size_t n = 0; n < pending.size() && n < kNodesAhead; ++n) {
    Node& node = pending[pending.size() - 1 - n];
    if (node.queued) continue;
    nodes.push_back(&node);
    AddReads(node, requests);
    reads.push_back(requests.size());
  }
  if (requests.empty()) return;
  const std::size_t accepted = pool_.Ahead(std::move(requests));
  // A node counts as queued only with all of its reads.
  for (std::size_t i = 0; i < nodes.size() && reads[i] <= accepted; ++i) nodes[i]->queued = true;
}

void DirectoryScan::AddReads(const Node& node, std::vector<Pool::Request>& requests) const {
  requests.push_back(SourceRead(node, options_.subdirectories));
  // The one reference directory of a walk without /RS is read once, as the walk comes to it.
  const auto target = perDirectory_ && node.referenceExpected ? ReferenceTarget(node) : std::nullopt;
  if (target) requests.push_back(ReferenceRead(*target, node.order));
}

void DirectoryScan::ClaimChildReads(std::vector<Node>& children) {
  std::vector<std::string>& keys = childReads_;
  if (keys.empty()) return;
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<bool> claimed(keys.size(), false);
  const auto claim = [&](const std::string& key) {
    const auto it = std::lower_bound(keys.begin(), keys.end(), key);
    if (it == keys.end() || *it != key) return false;
    claimed[static_cast<std::size_t>(it - keys.begin())] = true;
    return pool_.Claim(key);  // a follow-up may have given way to a more urgent read
  };
  for (Node& child : children) {
    bool all = claim(SourceKey(child, options_.subdirectories));
    const auto target = perDirectory_ && child.referenceExpected ? ReferenceTarget(child) : std::nullopt;
    if (target) all = claim(ReferenceKey(*target)) && all;
    child.queued = all;
  }
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (!claimed[i]) pool_.Discard(keys[i]);
  keys.clear();
}

void DirectoryScan::TakeReference(const std::string& directory, FoundDirectory found) {
  referenceLoaded_ = directory;
  referenceUnreadable_ = ReportFindFailure(found.result, directory);
  referenceMissing_ = found.result.status == FindStatus::kPathNotFound;
  std::vector<TimedEntry> entries;
  entries.reserve(found.entries.size());
  for (const FindEntry& f : found.entries) {
    entries.push_back(MakeEntry(f));
    // Read once a run: what a copy will never touch there is named here.
    const bool isDir = (f.attributes & kAttrDirectory) != 0;
    if (options_.copy && f.name != "." && f.name != ".." && IsExcluded(f.name, isDir))
      out_.notes.excludedCopies.push_back(directory + f.name + (isDir ? "\\" : ""));
  }
  reference_.Assign(std::move(entries));
  // The reference listing: every directory read under /DR, else the last
  // one alone, listed when the walk is done (most are replaced unseen).
  referenceUnlisted_ = !options_.displayReference;
  if (options_.displayReference) ListReference();
}

void DirectoryScan::ListReference() {
  const std::vector<TimedEntry>& entries = reference_.Entries();
  if (entries.empty()) return;
  std::vector<EngineEntry> listed;
  listed.reserve(entries.size());
  for (const TimedEntry& t : entries) listed.push_back(t.entry);
  SortEntries(listed, options_.sortKeys);
  out_.referenceItems.AddDirectory({referenceLoaded_ + "*.*", referenceLoaded_, {}, {}});
  for (EngineEntry& e : listed) out_.referenceItems.AddEntry(std::move(e), 0);
}

void DirectoryScan::SetReferenceRoot(const ScanSpec& root) {
  referenceRoot_ = root;
  referenceRootIdentity_ = HostFileIdentity(root.host);
  // Only a copy puts names there; a folding file system cannot hold two
  // that differ in case only.
  targetFoldsCase_ = options_.copy && (foldProbe_ ? foldProbe_(root.host) : HostFoldsCase(root.host));
}

bool DirectoryScan::IsReferenceRoot(const FindEntry& entry) const {
  // Only an operation can harm it: a delete finds no counterparts there (it
  // is compared with itself), and a copy would copy it into itself, one
  // level deeper on every run.
  if (!referenceRootIdentity_ || !(options_.deleteFiles || options_.copy)) return false;
  return entry.identity == *referenceRootIdentity_;
}

void DirectoryScan::SkipReferenceRoot(const std::string& path) {
  if (referenceRootSkipped_) return;  // once a run
  referenceRootSkipped_ = true;
  if (options_.copy) {
    reporter_.Report(Reporter::kQuillon, "Copy To Directory inside the Source Tree, not copied: \"%s\\\"",
                     path.c_str());
  } else {
    reporter_.Report(Reporter::kQuillon, "Reference Directory inside the Source Tree, not listed: \"%s\\\"",
                     path.c_str());
  }
  Reported();
}

DirectoryScan::FoundDirectory DirectoryScan::TakeSource(const Node& node, bool walk) {
  const Pool::Request read = SourceRead(node, walk);
  FoundDirectory source = pool_.Take(read.key, read.job, &childReads_);
  std::vector<FindEntry>& found = source.entries;
  // Cancel is seen within the directory, as if it stopped the reading there.
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!PollCancel()) continue;
    found.resize(i + 1);
    break;
  }
  if (ReportFindFailure(source.result, node.directory) && options_.copy) returnBits_ |= kEngineCopyFailed;
  return source;
}

void DirectoryScan::LoadReference(const Node& node, const std::string& target, bool readReference) {
  if (readReference && referenceLoaded_ != target) {
    // The path is looked up only when no read was queued.
    TakeReference(target,
                  pool_.Take(
                      ReferenceKey(target), [&] { return ReferenceRead(target, node.order).job(); }, &childReads_));
  } else if (readReference) {
    pool_.Take(ReferenceKey(target), [] { return FoundDirectory{}; });  // read ahead once more than needed
  } else if (!target.empty() && !node.referenceExpected) {
    FoundDirectory none;  // the parent's reference holds no directory here
    none.result.status = FindStatus::kPathNotFound;
    TakeReference(target, std::move(none));
  }
}

std::vector<DirectoryScan::Node> DirectoryScan::ReadSource(const Node& node, const std::string& target, bool walk,
                                                           EngineCounters& counters, bool readReference) {
  ++counters.directoriesRead;
  ui_.StepDots();
  const std::uint64_t unit = AllocationUnit(node.directory[0]);
  const std::uint64_t targetUnit = referenceRoot_ ? AllocationUnit(referenceRoot_->Drive()) : 1;
  FoundDirectory source = TakeSource(node, walk);
  std::vector<FindEntry>& found = source.entries;
  LoadReference(node, target, readReference);
  // A reference that could not be read looks empty: every entry would go
  // for deletion as having no counterpart. So does one that vanished since
  // its parent was read (a source disk unplugged during the run).
  const bool referenceLost = referenceUnreadable_ || (referenceMissing_ && node.referenceExpected);
  const bool keepAll = !target.empty() && referenceLost && options_.deleteFiles;
  if (keepAll) {
    reporter_.Report(Reporter::kQuillon, "Reference Directory not read, nothing deleted: \"%s\"", target.c_str());
    Reported();
  }
  // Where the Copy To ignores case, of names that differ in case only one
  // can be copied; the others neither go over it nor claim its backup copy.
  const std::vector<bool> collides = CaseCollisionsIn(found, node.directory);
  // Only for a name without an exact counterpart, which is rare: a search.
  const SourceHolds sourceHolds = [&found, &collides](std::string_view name) {
    for (std::size_t i = 0; i < found.size(); ++i)
      if (found[i].name == name && (collides.empty() || !collides[i])) return true;
    return false;
  };

  const bool readAll = walk && node.pattern != "*.*";
  DirectoryPass pass{node, walk, readAll, keepAll, referenceLost, sourceHolds, counters, unit, targetUnit};
  for (std::size_t index = 0; index < found.size(); ++index)
    if (collides.empty() || !collides[index]) TakeEntry(pass, found[index]);
  // Where most entries differ from the backup, reading their bits one by
  // one on this thread costs more than reading them with the directory.
  if (found.size() >= kFewEntries) storedWithRead_ = pass.needBits * 2 > found.size();
  std::vector<FindEntry>().swap(found);

  ListDirectory(node, target, pass.listed, pass.renamed);
  if (walk) SortChildren(node, pass.children);
  return std::move(pass.children);
}

void DirectoryScan::TakeEntry(DirectoryPass& pass, FindEntry& f) {
  const Node& node = pass.node;
  const bool compare = options_.referenceCompare;
  const bool dot = f.name == "." || f.name == "..";
  const bool isDir = (f.attributes & kAttrDirectory) != 0;
  const bool subdirectory = isDir && !dot && !WalkExcluded(f.name);
  if (subdirectory && IsReferenceRoot(f)) {
    SkipReferenceRoot(node.directory + f.name);
    return;
  }
  // A directory on its own path is neither walked nor totalled: it would
  // hold its own ancestors without end.
  const bool loops = subdirectory && node.path.Holds(f.identity);
  if (loops && (pass.walk || options_.subdirTotals)) ReportLoop(node.directory + f.name);
  const bool walkInto = pass.walk && subdirectory && !loops;
  const bool listable =
      !pass.keepAll && (!pass.readAll || MatchesSpec(node.pattern, f.name)) && (!dot || options_.includeDotDirs);
  // A copy also compares what it would walk into.
  if (!listable && !(walkInto && compare && options_.copy)) {
    if (walkInto) pass.children.push_back(Child(node, f, pass.referenceLost, pass.sourceHolds));
    return;
  }
  TimedEntry timed = MakeEntry(f);
  EngineEntry& e = timed.entry;
  Counterparts counterparts;
  const bool selected = !compare || reference_.Selects(timed, options_, &counterparts, pass.sourceHolds);
  if (compare && !isDir && listable) ++pass.counters.filesCompared;
  if (compare && options_.copy && counterparts.otherKind != nullptr && counterparts.sameKind == nullptr) {
    RefuseOverOtherKind(pass, f, e, *counterparts.otherKind);
    return;
  }
  if (walkInto) pass.children.push_back(Child(node, f, pass.referenceLost, pass.sourceHolds));
  if (!listable) return;
  // The source renamed it in case only (sub -> Sub): the copy gives the
  // Copy To entry the new name.
  const bool caseRenamed = options_.copy && counterparts.sameKind != nullptr && !dot &&
                           counterparts.sameKind->name != e.name && !pass.sourceHolds(counterparts.sameKind->name);
  if (!selected && !caseRenamed) {
    if (options_.copy && counterparts.sameKindNewer) CompleteAttributes(node.host, f, e, pass.needBits);
    if (options_.copy && counterparts.sameKindNewer && PassesFilters(e, options_) && !IsExcluded(f.name, isDir))
      out_.notes.newerCopies.push_back(node.directory + f.name);
    return;
  }
  CompleteAttributes(node.host, f, e, pass.needBits);
  if (!PassesFilters(e, options_) || Excluded(e, f.name, pass.counters)) return;
  if (isDir)
    CountDirectory(pass, f, e, dot || loops, walkInto);
  else
    CountFile(pass, e);
  if (caseRenamed) pass.renamed.push_back(e.name);
  pass.listed.push_back(std::move(e));
}

void DirectoryScan::RefuseOverOtherKind(DirectoryPass& pass, FindEntry& f, EngineEntry& e, const EngineEntry& other) {
  // The Copy To directory holds another kind of entry under this name:
  // the copy can put neither this entry there nor anything below it.
  CompleteAttributes(pass.node.host, f, e, pass.needBits);
  if (PassesFilters(e, options_) && !IsExcluded(f.name, (f.attributes & kAttrDirectory) != 0)) {
    reporter_.Report(Reporter::kQuillon,
                     "Copy To holds a %s of this name, not copied (remove it or run Delete): \"%s%s\"",
                     KindText(KindOf(other)), pass.node.directory.c_str(), f.name.c_str());
    Reported();
    returnBits_ |= kEngineCopyFailed;
  }
}

void DirectoryScan::CountDirectory(DirectoryPass& pass, const FindEntry& f, EngineEntry& e, bool notBelow,
                                   bool walkInto) {
  EngineCounters& counters = pass.counters;
  ++counters.directoriesListed;
  if (!options_.subdirTotals || notBelow) return;
  // What lies below a listed directory belongs to the totals, or a Total run
  // would count only the top directory's own files; a walk into it counts
  // those files itself, each once.
  const Node& node = pass.node;
  const Total total =
      SubtreeTotal(JoinHost(node.host, f.name), node.directory + f.name + "\\", node.path.Down(f.identity));
  e.size = total.bytes;
  if (!walkInto) {
    counters.bytesListed += total.bytes;
    counters.allocatedBytes += total.allocated;
  }
}

void DirectoryScan::CountFile(DirectoryPass& pass, EngineEntry& e) {
  EngineCounters& counters = pass.counters;
  if (options_.allocationUnits) e.size = RoundedToUnit(e.size, pass.unit);
  ++counters.filesListed;
  counters.bytesListed += e.size;
  counters.allocatedBytes += RoundedToUnit(e.size, pass.unit);
  if (options_.copy) counters.bytesNeeded += RoundedToUnit(e.size, pass.targetUnit);
}

void DirectoryScan::ListDirectory(const Node& node, const std::string& target, std::vector<EngineEntry>& listed,
                                  const std::vector<std::string>& renamed) {
  SortEntries(listed, options_.sortKeys);
  if (options_.deleteFiles && options_.subdirectories && options_.referenceSubdirectories) {
    // The directory itself goes after its contents.
    auto self = std::find_if(listed.begin(), listed.end(), [](const EngineEntry& e) { return e.name == "."; });
    if (self != listed.end()) std::rotate(self, self + 1, listed.end());
  }
  if (listed.empty() || options_.totalsOnly) return;
  // The copy puts each entry under the source's own name: a case rename
  // listed above gave the Copy To directory that name first.
  std::string copyTarget = perDirectory_ && !target.empty() ? referenceRoot_->directory + node.relative : target;
  std::string targetHost = target.empty() ? std::string() : ReferenceHost(copyTarget).value_or(std::string());
  out_.items.AddDirectory(
      {node.directory + node.pattern, node.directory, std::move(copyTarget), std::move(targetHost)});
  for (EngineEntry& e : listed) {
    const bool caseRename = !renamed.empty() && std::find(renamed.begin(), renamed.end(), e.name) != renamed.end();
    out_.items.AddEntry(std::move(e), baseFlags_ | (caseRename ? kItemCaseRename : 0u));
  }
}

void DirectoryScan::SortChildren(const Node& node, std::vector<Node>& children) const {
  std::vector<std::size_t> order(children.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const std::size_t cut = node.directory.size();
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return WalksBefore(std::string_view(children[a].directory).substr(cut),
                       std::string_view(children[b].directory).substr(cut), options_.sortKeys);
  });
  std::vector<Node> sorted;
  sorted.reserve(children.size());
  for (std::size_t i : order) {
    sorted.push_back(std::move(children[i]));
    sorted.back().order = node.order;
    sorted.back().order.push_back(static_cast<std::uint32_t>(sorted.size() - 1));
  }
  children.swap(sorted);
}

std::vector<bool> DirectoryScan::CaseCollisionsIn(const std::vector<FindEntry>& found, const std::string& directory) {
  if (!targetFoldsCase_) return {};
  // By folded name: the entry copied, the first in byte order whatever order
  // the directory gives them in, so that every run keeps the same one.
  std::unordered_map<std::u32string, std::size_t> kept;
  bool any = false;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::string& name = found[i].name;
    if (name == "." || name == "..") continue;
    const auto [it, added] = kept.try_emplace(FoldedName(name), i);
    any = any || !added;
    if (!added && name < found[it->second].name) it->second = i;
  }
  if (!any) return {};
  std::vector<bool> left(found.size(), false);
  for (std::size_t i = 0; i < found.size(); ++i) {
    const FindEntry& f = found[i];
    if (f.name == "." || f.name == "..") continue;
    const std::size_t keeper = kept.at(FoldedName(f.name));
    if (keeper == i) continue;
    left[i] = true;
    if (IsExcluded(f.name, (f.attributes & kAttrDirectory) != 0)) continue;
    ++caseCollisions_;
    returnBits_ |= kEngineCopyFailed;
    reporter_.Report(Reporter::kQuillon,
                     "Copy To ignores case, not copied: \"%s%s\" (its name differs only in case from \"%s\")",
                     directory.c_str(), f.name.c_str(), found[keeper].name.c_str());
    Reported();
  }
  return left;
}

void DirectoryScan::ReportLoop(const std::string& path) {
  reporter_.Report(Reporter::kQuillon, "Directory loop (it lies on its own path), not read: \"%s\\\"", path.c_str());
  Reported();
}

DirectoryScan::Node DirectoryScan::Child(const Node& parent, const FindEntry& entry, bool referenceLost,
                                         const SourceHolds& holds) const {
  const std::string& name = entry.name;
  Node child{
      parent.directory + name + "\\", JoinHost(parent.host, name), parent.pattern, parent.relative + name + "\\", {}};
  child.path = parent.path.Down(entry.identity);
  // Each source directory has its own reference directory: read it only
  // where the parent's reference holds a directory of this name, never a
  // link, so nothing below a link in the reference tree is ever read.
  const EngineEntry* counterpart =
      perDirectory_ && !referenceLost ? reference_.DirectoryCounterpart(name, options_.sortKeys, holds) : nullptr;
  child.referenceExpected = !perDirectory_ || referenceLost || counterpart != nullptr;
  child.referenceRelative = parent.referenceRelative + (counterpart != nullptr ? counterpart->name : name) + "\\";
  // A directory named as the pattern's name part is listed whole; a name part
  // with wildcards names no directory, even one literally called "*".
  const std::string_view namePart = BaseNameOf(parent.pattern);
  if (name == namePart && HasWildcards(parent.pattern) && !HasWildcards(namePart)) child.pattern = "*.*";
  return child;
}

void DirectoryScan::WalkSourceTree(Node start, EngineCounters& counters) {
  std::vector<Node> pending;
  pending.push_back(std::move(start));
  while (!pending.empty() && !cancel_.Cancelled()) {
    ReadAhead(pending);
    Node node = std::move(pending.back());
    pending.pop_back();
    const auto target = ReferenceTarget(node);
    const bool readReference = target && node.referenceExpected;
    // Read beside the source directory: source and backup usually sit on
    // different drives, and neither waits for the other.
    if (readReference && !node.queued && *target != referenceLoaded_) pool_.Ahead({ReferenceRead(*target, node.order)});
    std::vector<Node> children =
        ReadSource(node, target.value_or(std::string()), options_.subdirectories, counters, readReference);
    ClaimChildReads(children);
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(std::move(*it));
  }
}

std::vector<DirectoryScan::Node> DirectoryScan::ReferenceChildren(const Node& node) {
  std::vector<Node> children;
  std::vector<std::string> names;
  std::unordered_map<std::string, FileIdentity> identities;
  FindOptions find;
  find.disk = &files_.Disk();
  find.dotEntries = false;
  find.storedAttributes = false;
  FindInHostDirectory(node.host, "*.*", node.directory.size() == 3, find, [&](FindEntry& found) {
    if (!(found.attributes & kAttrDirectory) || WalkExcluded(found.name)) return !PollCancel();
    if (node.path.Holds(found.identity)) {
      ReportLoop(node.directory + found.name);
    } else {
      names.push_back(found.name);
      identities.emplace(found.name, found.identity);
    }
    return !PollCancel();
  });
  SortWalkOrder(names, options_.sortKeys);
  for (const std::string& name : names) {
    std::string relative = node.relative + name + "\\";
    children.push_back({node.directory + name + "\\", JoinHost(node.host, name), "*.*", relative, relative});
    children.back().path = node.path.Down(identities[name]);
  }
  return children;
}

void DirectoryScan::WalkReferenceTree(const Node& source, EngineCounters& counters) {
  std::vector<Node> pending;
  pending.push_back({referenceRoot_->directory, referenceRoot_->host, "*.*", {}, {}});
  pending.back().path = WalkPath::Start(referenceRootIdentity_);
  while (!pending.empty() && !cancel_.Cancelled()) {
    Node node = std::move(pending.back());
    pending.pop_back();
    if (node.directory != referenceLoaded_) pool_.Ahead({ReferenceRead(node.directory)});
    ReadSource(source, node.directory, false, counters, true);
    std::vector<Node> none;
    ClaimChildReads(none);  // nothing is read ahead here; drops whatever was
    std::vector<Node> children = ReferenceChildren(node);
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(std::move(*it));
  }
}

void DirectoryScan::ScanSource(const ScanSpec& source) {
  EngineCounters counters;
  const auto start = [](const std::string& directory, const std::string& host, const std::string& pattern) {
    Node node{directory, host, pattern, {}, {}};
    node.path = WalkPath::Start(HostFileIdentity(host));
    return node;
  };
  const Node root = start(source.directory, source.host, source.pattern);
  const bool reference = referenceRoot_ && (options_.copy || options_.referenceCompare);
  if (reference && options_.referenceSubdirectories && !options_.subdirectories) {
    WalkReferenceTree(root, counters);
  } else {
    WalkSourceTree(root, counters);
    if (options_.pathSearch) {
      for (const std::string& host : SearchPathDirectories()) {
        if (cancel_.Cancelled()) break;
        if (host == source.host) continue;
        const auto windows = files_.Drives().ToWindows(host);
        if (!windows) continue;
        std::string directory = *windows;
        if (directory.back() != '\\') directory += '\\';
        WalkSourceTree(start(directory, host, source.pattern), counters);
      }
    }
  }
  out_.counters.AddListing(counters);
  if (referenceUnlisted_) {
    referenceUnlisted_ = false;
    out_.referenceItems.Clear();
    ListReference();
  }
}

}  // namespace v2
