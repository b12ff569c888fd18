#include "engine/directory_scan.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "engine/entry_order.h"
#include "platform/file_time.h"
#include "platform/name_match.h"
#include "platform/text.h"
#include "services/win32_error.h"

namespace v2 {

namespace {

// Larger units are not rounded to.
constexpr std::uint64_t kLargestRoundedUnit = 32768;

}  // namespace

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
  if (!cancelled_ && ui_.PollCancel()) cancelled_ = true;
  if ((++pollCount_ & 255) == 0) ui_.PumpMessages(10);
  return cancelled_;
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

std::uint64_t DirectoryScan::Rounded(std::uint64_t size, std::uint64_t unit) const {
  if (unit <= 1 || unit > kLargestRoundedUnit) return size;
  return (size + unit - 1) / unit * unit;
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

bool DirectoryScan::WalkExcluded(std::string_view name) const {
  return options_.excludeDirectories && !excludes_.Empty() && excludes_.Matches(name);
}

void DirectoryScan::ReportFindFailure(const FindResult& result, const std::string& directory) {
  switch (result.status) {
    case FindStatus::kOk:
    case FindStatus::kFileNotFound:
    case FindStatus::kPathNotFound: break;
    case FindStatus::kAccessDenied:
      if (options_.totalsOnly || options_.subdirTotals || options_.subdirectories) break;
      [[fallthrough]];
    case FindStatus::kOther:
      errno = result.error;
      Win32Error::Report(Win32Error::kSystem, "\"%s\"", directory.c_str());
      break;
  }
  // A name that cannot be written as a Windows path is never silently left out.
  for (const std::string& name : result.unrepresentable)
    Win32Error::Report(Win32Error::kQuillon, "Name holds a backslash, not listed: \"%s%s\"", directory.c_str(),
                       name.c_str());
}

std::uint64_t DirectoryScan::SubtreeTotal(const std::string& host, char drive) {
  const std::uint64_t unit = AllocationUnit(drive);
  std::uint64_t total = 0;
  std::vector<std::string> pending{host};
  FindOptions find;
  find.dotEntries = false;
  while (!pending.empty() && !cancelled_) {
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
      total += options_.allocationUnits ? Rounded(e.size, unit) : e.size;
      return true;
    });
  }
  return total;
}

void DirectoryScan::ReadReference(const std::string& directory) {
  if (referenceLoaded_ == directory) return;
  referenceLoaded_ = directory;
  std::vector<EngineEntry> entries;
  if (auto host = HostDirectory(files_, directory)) {
    FindOptions find;
    find.shortNames = options_.alternateNames;
    find.dotEntries = options_.includeDotDirs;
    const FindResult result = FindInHostDirectory(*host, "*.*", directory.size() == 3, find, [&](FindEntry& found) {
      entries.push_back(MakeEntry(found));
      return !PollCancel();
    });
    ReportFindFailure(result, directory);
  }
  SortEntries(entries, options_.sortKeys);
  if (options_.displayReference && !entries.empty()) {
    out_.referenceItems.AddDirectory({directory + "*.*", directory, {}});
    for (const EngineEntry& e : entries) out_.referenceItems.AddEntry(e, 0);
  }
  reference_.Assign(std::move(entries));
}

std::vector<DirectoryScan::Node> DirectoryScan::ReadSource(const Node& node, const std::string& target, bool walk,
                                                           EngineCounters& counters) {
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
  std::vector<EngineEntry> listed;
  const FindResult result = FindInHostDirectory(
      node.host, readAll ? "*.*" : node.pattern, node.directory.size() == 3, find, [&](FindEntry& found) {
        if (PollCancel()) return false;
        const bool dot = found.name == "." || found.name == "..";
        const bool isDir = (found.attributes & kAttrDirectory) != 0;
        if (walk && isDir && !dot && !WalkExcluded(found.name)) {
          Node child{node.directory + found.name + "\\", JoinHost(node.host, found.name), node.pattern,
                     node.relative + found.name + "\\"};
          // A directory named as the spec's name part is listed whole.
          if (found.name == BaseNameOf(node.pattern) && HasWildcards(node.pattern)) child.pattern = "*.*";
          children.push_back(std::move(child));
        }
        if (readAll && !MatchesSpec(node.pattern, found.name)) return true;
        if (dot && !options_.includeDotDirs) return true;
        EngineEntry e = MakeEntry(found);
        if (compare && !reference_.Selects(e, options_)) return true;
        if (!PassesFilters(e, options_) || Excluded(e, found.name, counters)) return true;
        if (isDir) {
          ++counters.directoriesListed;
          if (options_.subdirTotals && !dot) e.size = SubtreeTotal(JoinHost(node.host, found.name), node.directory[0]);
        } else {
          if (options_.allocationUnits) e.size = Rounded(e.size, unit);
          ++counters.filesListed;
          counters.bytesListed += e.size;
          counters.allocatedBytes += Rounded(e.size, unit);
          if (options_.copy) counters.bytesNeeded += Rounded(e.size, targetUnit);
        }
        listed.push_back(std::move(e));
        return true;
      });
  ReportFindFailure(result, node.directory);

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
    std::vector<std::string> names;
    names.reserve(children.size());
    for (const Node& c : children) names.push_back(c.directory.substr(node.directory.size()));
    std::vector<std::size_t> order(children.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return WalksBefore(names[a], names[b], options_.sortKeys); });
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
  while (!pending.empty() && !cancelled_) {
    Node node = std::move(pending.back());
    pending.pop_back();
    std::string target;
    if (reference) {
      target = perDirectory ? referenceRoot_->directory + node.relative : referenceRoot_->directory;
      ReadReference(target);
    }
    std::vector<Node> children = ReadSource(node, target, options_.subdirectories, counters);
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(std::move(*it));
  }
}

std::vector<DirectoryScan::Node> DirectoryScan::ReferenceChildren(const Node& node) {
  std::vector<Node> children;
  std::vector<std::string> names;
  FindOptions find;
  find.dotEntries = false;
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
  while (!pending.empty() && !cancelled_) {
    Node node = std::move(pending.back());
    pending.pop_back();
    ReadReference(node.directory);
    ReadSource(source, node.directory, false, counters);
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
      const char* path = std::getenv("PATH");
      std::string_view rest = path ? path : "";
      while (!rest.empty() && !cancelled_) {
        const std::size_t cut = rest.find(':');
        const std::string host(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        if (host.empty() || host == source.host) continue;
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
