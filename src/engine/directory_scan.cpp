#include "engine/directory_scan.h"

#include <algorithm>
#include <cerrno>

#include "engine/entry_order.h"
#include "platform/copy_support.h"
#include "platform/environment.h"
#include "platform/file_time.h"
#include "platform/name_match.h"
#include "platform/text.h"
#include "platform/volume.h"
#include "services/win32_error.h"

namespace v2 {

DirectoryScan::DirectoryScan(const EngineOptions& options, const Win32Files& files, UserInterface& ui,
                             ScanOutput output)
    : options_(options), files_(files), ui_(ui), out_(output), excludes_(options.excludes) {
  const bool operation = options.copy || options.deleteFiles || options.changeAttributes;
  if (options.bareMode != 0 || operation) baseFlags_ = kItemSelected | kItemSelected2;
  if (options.copy) baseFlags_ |= kItemCopy;
  if (options.deleteFiles) baseFlags_ |= kItemDelete;
  if (options.changeAttributes) baseFlags_ |= kItemChangeAttributes;
}

bool DirectoryScan::PollCancel() {
  return cancel_();
}

std::uint64_t DirectoryScan::AllocationUnit(char drive) {
  const int i = ToUpperAscii(drive) - 'A';
  if (i < 0 || i >= 26) return 1;
  if (units_[i] == 0) {
    const auto space = files_.Drives().Space(static_cast<char>('A' + i));
    units_[i] = (space && space->allocationUnit > 0) ? space->allocationUnit : 1;
  }
  return units_[i];
}

EngineEntry DirectoryScan::MakeEntry(FindEntry& found) const {
  EngineEntry e;
  e.attributes = found.attributes & ~kAttrEngineMark;
  e.size = found.size;
  FileTime time = found.writeTime;
  if (options_.fileTimeKind == 1 && found.accessTime != 0) time = found.accessTime;
  if (options_.fileTimeKind == 2 && found.creationTime != 0) time = found.creationTime;
  DosDateTime dos;
  ToDosDateTime(time, options_.gmtTimes, dos);
  e.date = dos.date;
  e.time = dos.time;
  e.name = (options_.alternateNames && !found.shortName.empty()) ? found.shortName : found.name;
  return e;
}

bool DirectoryScan::Excluded(const EngineEntry& e, std::string_view longName, EngineCounters& c) const {
  if (excludes_.Empty() || !excludes_.Matches(longName)) return false;
  if (e.IsDirectory()) {
    if (!options_.excludeDirectories) return false;
    ++c.excludedDirectories;
    return true;
  }
  if (!options_.excludeFiles) return false;
  ++c.excludedFiles;
  return true;
}

void DirectoryScan::Reported() {
  if (reportHook_) reportHook_();
}

bool DirectoryScan::AttributeFilter() const {
  return (options_.mustHaveAny | options_.mustHaveAll | options_.mustNotHaveAny | options_.mustNotHaveAll) != 0;
}

bool DirectoryScan::WalkExcluded(std::string_view name) const {
  return options_.excludeDirectories && !excludes_.Empty() && excludes_.Matches(name);
}

bool DirectoryScan::ReportFindFailure(const FindResult& result, const std::string& directory) {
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
      Win32Error::Report(Win32Error::kSystem, "\"%s\"", directory.c_str());
      Reported();
      break;
  }
  // A name that cannot be written as a Windows path is never silently left out.
  for (const std::string& name : result.unrepresentable) {
    Win32Error::Report(Win32Error::kQuillon, "Name holds a backslash, not listed: \"%s%s\"", directory.c_str(),
                       name.c_str());
    Reported();
  }
  return failed;
}

DirectoryScan::Total DirectoryScan::SubtreeTotal(const std::string& host, char drive) {
  const std::uint64_t unit = AllocationUnit(drive);
  Total total;
  std::vector<std::string> pending{host};
  FindOptions find;
  find.dotEntries = false;
  find.storedAttributes = AttributeFilter();
  while (!pending.empty() && !cancel_.Cancelled()) {
    const std::string dir = std::move(pending.back());
    pending.pop_back();
    FindInHostDirectory(dir, "*.*", false, find, [&](FindEntry& found) {
      if (PollCancel()) return false;
      if (found.attributes & kAttrDirectory) {
        if (!WalkExcluded(found.name)) pending.push_back(JoinHost(dir, found.name));
        return true;
      }
      const EngineEntry e = MakeEntry(found);
      if (!PassesFilters(e, options_)) return true;
      if (options_.excludeFiles && !excludes_.Empty() && excludes_.Matches(found.name)) return true;
      total.bytes += options_.allocationUnits ? RoundedToUnit(e.size, unit) : e.size;
      total.allocated += RoundedToUnit(e.size, unit);
      return true;
    });
  }
  return total;
}

DirectoryScan::FoundDirectory DirectoryScan::Enumerate(const std::optional<std::string>& host, bool driveRoot,
                                                      const FindOptions& find) {
  FoundDirectory found;
  if (!host) {
    // A letter without a root is no empty directory.
    found.result.status = FindStatus::kOther;
    found.result.error = ENODEV;
    return found;
  }
  found.result = FindInHostDirectory(*host, "*.*", driveRoot, find, [&found](FindEntry& entry) {
    found.entries.push_back(std::move(entry));
    return true;
  });
  return found;
}

std::future<DirectoryScan::FoundDirectory> DirectoryScan::StartReference(const std::string& directory) {
  if (referenceLoaded_ == directory) return {};
  FindOptions find;
  find.shortNames = options_.alternateNames;
  find.dotEntries = options_.includeDotDirs;
  // The reference test needs names, types, dates and sizes; the stored
  // attribute bits only show in the reference listing.
  find.storedAttributes = options_.displayReference;
  // Read beside the source directory: source and backup usually sit on
  // different drives, and neither waits for the other. The path is looked
  // up here, as Win32Files belongs to this thread.
  return reader_.Submit([host = HostDirectory(files_, directory), root = directory.size() == 3, find] {
    return Enumerate(host, root, find);
  });
}

void DirectoryScan::TakeReference(const std::string& directory, FoundDirectory found) {
  referenceLoaded_ = directory;
  referenceUnreadable_ = ReportFindFailure(found.result, directory);
  referenceMissing_ = found.result.status == FindStatus::kPathNotFound;
  std::vector<EngineEntry> entries;
  entries.reserve(found.entries.size());
  for (FindEntry& f : found.entries) entries.push_back(MakeEntry(f));
  if (options_.displayReference && !entries.empty()) {
    std::vector<EngineEntry> listed = entries;
    SortEntries(listed, options_.sortKeys);
    out_.referenceItems.AddDirectory({directory + "*.*", directory, {}});
    for (EngineEntry& e : listed) out_.referenceItems.AddEntry(std::move(e), 0);
  }
  reference_.Assign(std::move(entries));
}

bool DirectoryScan::IsReferenceRoot(const std::string& host, const std::string& name) const {
  // Only a delete can harm it: compared with itself it has no counterparts.
  if (!referenceRoot_ || !options_.deleteFiles) return false;
  return SameHostFile(JoinHost(host, name), referenceRoot_->host);
}

std::vector<DirectoryScan::Node> DirectoryScan::ReadSource(const Node& node, const std::string& target, bool walk,
                                                           EngineCounters& counters,
                                                           std::future<FoundDirectory> reference) {
  std::vector<Node> children;
  ++counters.directoriesRead;
  ui_.StepDots();
  const bool compare = options_.referenceCompare;
  const std::uint64_t unit = AllocationUnit(node.directory[0]);
  const std::uint64_t targetUnit = referenceRoot_ ? AllocationUnit(referenceRoot_->Drive()) : 1;
  // Walking needs every subdirectory, so the directory is read whole and the
  // pattern applied here.
  const bool readAll = walk && node.pattern != "*.*";
  FindOptions find;
  find.shortNames = options_.alternateNames;
  std::vector<FindEntry> found;
  const FindResult result = FindInHostDirectory(node.host, readAll ? "*.*" : node.pattern,
                                                node.directory.size() == 3, find, [&](FindEntry& entry) {
                                                  found.push_back(std::move(entry));
                                                  return !PollCancel();
                                                });
  if (ReportFindFailure(result, node.directory) && options_.copy) returnBits_ |= 8;
  if (reference.valid()) TakeReference(target, reference.get());
  // A reference that could not be read looks empty: every entry would go
  // for deletion as having no counterpart. So does one that vanished since
  // its parent was read (a source disk unplugged during the run).
  const bool referenceLost = referenceUnreadable_ || (referenceMissing_ && node.referenceExpected);
  const bool keepAll = !target.empty() && referenceLost && options_.deleteFiles;
  if (keepAll) {
    Win32Error::Report(Win32Error::kQuillon, "Reference Directory not read, nothing deleted: \"%s\"", target.c_str());
    Reported();
  }

  std::vector<EngineEntry> listed;
  for (FindEntry& f : found) {
    const bool dot = f.name == "." || f.name == "..";
    const bool isDir = (f.attributes & kAttrDirectory) != 0;
    if (isDir && !dot && IsReferenceRoot(node.host, f.name)) {
      Win32Error::Report(Win32Error::kQuillon, "Reference Directory inside the Source Tree, not listed: \"%s%s\\\"",
                         node.directory.c_str(), f.name.c_str());
      Reported();
      continue;
    }
    if (walk && isDir && !dot && !WalkExcluded(f.name)) {
      Node child{node.directory + f.name + "\\", JoinHost(node.host, f.name), node.pattern,
                 node.relative + f.name + "\\"};
      child.referenceExpected = !options_.deleteFiles || keepAll || reference_.HasDirectory(f.name, options_.sortKeys);
      // A directory named as the spec's name part is listed whole.
      if (f.name == BaseNameOf(node.pattern) && HasWildcards(node.pattern)) child.pattern = "*.*";
      children.push_back(std::move(child));
    }
    if (keepAll || (readAll && !MatchesSpec(node.pattern, f.name))) continue;
    if (dot && !options_.includeDotDirs) continue;
    EngineEntry e = MakeEntry(f);
    bool directoryMatch = false;
    if (compare && !reference_.Selects(e, options_, &directoryMatch)) {
      const bool excluded = options_.excludeFiles && !excludes_.Empty() && excludes_.Matches(f.name);
      if (directoryMatch && options_.copy && PassesFilters(e, options_) && !excluded) {
        Win32Error::Report(Win32Error::kQuillon, "Copy To holds a directory of this name, not copied: \"%s%s\"",
                           node.directory.c_str(), f.name.c_str());
        Reported();
        returnBits_ |= 8;
      }
      continue;
    }
    if (!PassesFilters(e, options_) || Excluded(e, f.name, counters)) continue;
    if (isDir) {
      ++counters.directoriesListed;
      if (options_.subdirTotals && !dot) {
        // What lies below a listed directory belongs to the totals, or a
        // Total run would count only the top directory's own files.
        const Total total = SubtreeTotal(JoinHost(node.host, f.name), node.directory[0]);
        e.size = total.bytes;
        counters.bytesListed += total.bytes;
        counters.allocatedBytes += total.allocated;
      }
    } else {
      if (options_.allocationUnits) e.size = RoundedToUnit(e.size, unit);
      ++counters.filesListed;
      counters.bytesListed += e.size;
      counters.allocatedBytes += RoundedToUnit(e.size, unit);
      if (options_.copy) counters.bytesNeeded += RoundedToUnit(e.size, targetUnit);
    }
    listed.push_back(std::move(e));
  }
  std::vector<FindEntry>().swap(found);

  SortEntries(listed, options_.sortKeys);
  if (options_.deleteFiles && options_.subdirectories && options_.referenceSubdirectories) {
    // The directory itself goes after its contents.
    auto self = std::find_if(listed.begin(), listed.end(), [](const EngineEntry& e) { return e.name == "."; });
    if (self != listed.end()) std::rotate(self, self + 1, listed.end());
  }
  if (!listed.empty() && !options_.totalsOnly) {
    out_.items.AddDirectory({node.directory + node.pattern, node.directory, target});
    for (EngineEntry& e : listed) out_.items.AddEntry(std::move(e), baseFlags_);
  }

  if (walk) {
    std::vector<std::size_t> order(children.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const std::size_t cut = node.directory.size();
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return WalksBefore(std::string_view(children[a].directory).substr(cut),
                         std::string_view(children[b].directory).substr(cut), options_.sortKeys);
    });
    std::vector<Node> sorted;
    sorted.reserve(children.size());
    for (std::size_t i : order) sorted.push_back(std::move(children[i]));
    children.swap(sorted);
  }
  return children;
}

void DirectoryScan::WalkSourceTree(Node start, EngineCounters& counters) {
  const bool reference = referenceRoot_ && (options_.copy || options_.referenceCompare);
  const bool perDirectory = options_.subdirectories && options_.referenceSubdirectories;
  std::vector<Node> pending;
  pending.push_back(std::move(start));
  while (!pending.empty() && !cancel_.Cancelled()) {
    Node node = std::move(pending.back());
    pending.pop_back();
    std::string target;
    if (reference) {
      target = perDirectory ? referenceRoot_->directory + node.relative : referenceRoot_->directory;
    }
    std::vector<Node> children =
        ReadSource(node, target, options_.subdirectories, counters, reference ? StartReference(target) : Future());
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(std::move(*it));
  }
}

std::vector<DirectoryScan::Node> DirectoryScan::ReferenceChildren(const Node& node) {
  std::vector<Node> children;
  std::vector<std::string> names;
  FindOptions find;
  find.dotEntries = false;
  find.storedAttributes = false;
  FindInHostDirectory(node.host, "*.*", node.directory.size() == 3, find, [&](FindEntry& found) {
    if ((found.attributes & kAttrDirectory) && !WalkExcluded(found.name)) names.push_back(found.name);
    return !PollCancel();
  });
  SortWalkOrder(names, options_.sortKeys);
  for (const std::string& name : names)
    children.push_back({node.directory + name + "\\", JoinHost(node.host, name), "*.*", node.relative + name + "\\"});
  return children;
}

void DirectoryScan::WalkReferenceTree(const Node& source, EngineCounters& counters) {
  std::vector<Node> pending;
  pending.push_back({referenceRoot_->directory, referenceRoot_->host, "*.*", {}});
  while (!pending.empty() && !cancel_.Cancelled()) {
    Node node = std::move(pending.back());
    pending.pop_back();
    ReadSource(source, node.directory, false, counters, StartReference(node.directory));
    std::vector<Node> children = ReferenceChildren(node);
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(std::move(*it));
  }
}

void DirectoryScan::ScanSource(const ScanSpec& source) {
  EngineCounters counters;
  const Node root{source.directory, source.host, source.pattern, {}};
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
        WalkSourceTree({directory, host, source.pattern, {}}, counters);
      }
    }
  }
  out_.counters.AddListing(counters);
}

}  // namespace v2
