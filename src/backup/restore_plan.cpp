/*
 * Builds a read-only restore plan. Roots resolves the backup and target host roots and refuses a
 * target that is the backup itself. Build collects every entry below each requested path, first
 * from the backup as it is and then, for a past time, from the version stamps after that time,
 * into one Candidate per path. Decide compares each candidate with what lies at the target and
 * either adds a RestoreItem or counts it as unchanged. The free functions turn user paths and
 * control lines into below-root form and items into text.
 */
#include "backup/restore_plan.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include "backup/control_reader.h"
#include "backup/version_history.h"
#include "engine/reference_list.h"
#include "platform/text.h"
#include "platform/tree_facts.h"
#include "platform/version_files.h"
#include "services/failure_box.h"

namespace v2 {

namespace {

std::string Slashes(std::string path, char from, char to) {
  std::replace(path.begin(), path.end(), from, to);
  return path;
}

// "\Data\Mail\" -> "Data/Mail"
std::string BelowRoot(const std::string& given) {
  std::string path = Slashes(given, '\\', '/');
  while (!path.empty() && path.front() == '/') path.erase(path.begin());
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// A root of "/" gets no extra slash: Join("/", "a") is "/a", and Join("/mnt/b", "") is "/mnt/b".
std::string Join(const std::string& root, const std::string& below) {
  if (below.empty()) return root;
  return (root == "/" ? std::string() : root) + "/" + below;
}

// "/mnt/b/c" gives "/mnt/b"; for "/a" the slash is at 0, so the parent is "/" and not "".
std::string ParentOf(const std::string& host) {
  const std::size_t slash = host.rfind('/');
  return slash == 0 ? std::string("/") : host.substr(0, slash);
}

// Trailing slashes go, but a lone "/" stays: "/mnt/b//" becomes "/mnt/b".
std::string TrimmedRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return !LaterByMoreThanTwoSeconds(a, b) && !LaterByMoreThanTwoSeconds(b, a);
}

// The facts of an entry reached from a drive root without following links;
// ENOENT also when a folder on its way is missing, ENOTDIR when one is no folder.
int FactsOf(const FileSystem& disk, const std::string& host, EntryFacts& facts) {
  // The last name is looked up relative to its opened parent; an error from opening the parent is
  // returned as it is.
  UniqueFd parent;
  const int err = disk.OpenDirectory(ParentOf(host), parent);
  return err != 0 ? err : EntryFactsAt(parent.get(), host.substr(host.rfind('/') + 1), facts);
}

}  // namespace

// One per path below the root, merged from the current backup and the later stamps; `version` is
// an index into the history's stamps, and versionFrom is the host path inside that stamp's folder.
struct RestorePlan::Candidate {
  bool current = false;  // in the backup as it is
  EntryFacts currentFacts;
  std::optional<std::size_t> version;  // the first later stamp that holds a version
  EntryFacts versionFacts;
  std::string versionFrom;
  std::string versionStamp;
};

// Two forms are accepted. "c:\Data\Mail\" with source 'C' gives "Data\Mail", and '?' matches any
// source. For a host path with drive root "/media/x/", "/media/x/Data/Mail" gives "Data\Mail",
// "/media/x" gives "" (the whole drive), and "/media/xy" is refused because the character after
// the root is no '/'. A root of "/" keeps the whole path.
std::optional<std::string> RestorePathBelowRoot(const DriveFiles& files, char source, const std::string& given) {
  if (given.size() >= 2 && given[1] == ':') {
    if (given[0] != '?' && ToUpperAscii(given[0]) != ToUpperAscii(source)) return std::nullopt;
    return Slashes(BelowRoot(given.substr(2)), '/', '\\');
  }
  const std::string* root = files.Drives().Root(ToUpperAscii(source));
  if (given.empty() || given[0] != '/' || root == nullptr) return std::nullopt;
  const std::string base = TrimmedRoot(*root);
  if (base != "/" &&
      (given.compare(0, base.size(), base) != 0 || (given.size() > base.size() && given[base.size()] != '/')))
    return std::nullopt;
  return Slashes(BelowRoot(given.substr(base == "/" ? 0 : base.size())), '/', '\\');
}

// A version adds ", the version of <stamp> UTC"; items kept or in the way read "keep", whatever
// `planned` is.
std::string RestoreItemText(const RestoreItem& item, bool planned) {
  const std::string path = Slashes(item.path, '/', '\\');
  const std::string from = item.stamp.empty() ? std::string() : ", the version of " + item.stamp + " UTC";
  const std::string restore = planned ? "would restore " : "restore ";
  switch (item.action) {
    case RestoreItem::kMissing: return restore + path + " (missing" + from + ")";
    case RestoreItem::kDiffers: return restore + path + " (differs" + from + "; the file there is kept as a version)";
    case RestoreItem::kReplaceNewer:
      return restore + path + " (replaces a newer file" + from + "; it is kept as a version)";
    case RestoreItem::kKeepNewer: return "keep " + path + " (newer than the backup's)";
    case RestoreItem::kInTheWay: return "keep " + path + " (a folder or another kind of file is in its place)";
    case RestoreItem::kFolder: return (planned ? "would make folder " : "make folder ") + path;
  }
  return path;
}

// Only path lines whose actions include kCopy count. The token's first two characters are dropped
// before normalising, and duplicates are skipped, keeping the first-seen order.
std::vector<std::string> RestorePathsOf(const ControlLines& lines) {
  std::vector<std::string> paths;
  const ControlReading reading(lines);
  for (const ReadLine& line : reading.Lines()) {
    if (line.role != LineRole::kPath || (line.actions & (1u << kCopy)) == 0) continue;
    std::string path = Slashes(BelowRoot(line.token.substr(2)), '/', '\\');
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
  }
  return paths;
}

// Both drive letters must have a root, and the target must be an absolute folder. The target is
// toFolder when given, else the source drive's root.
int RestorePlan::Roots() {
  const DriveTable& drives = files_.Drives();
  for (const char letter : {request_.source, request_.backup}) {
    if (drives.Root(ToUpperAscii(letter)) == nullptr) {
      reporter_.Message("Restore Refused: Drive %c is not in the drive table", ToUpperAscii(letter));
      return -2;
    }
  }
  backupRoot_ = TrimmedRoot(*drives.Root(ToUpperAscii(request_.backup)));
  targetRoot_ =
      TrimmedRoot(request_.toFolder.empty() ? *drives.Root(ToUpperAscii(request_.source)) : request_.toFolder);
  if (targetRoot_.empty() || targetRoot_[0] != '/') {
    reporter_.Message("Restore Refused: \"%s\" is no full path of a folder", targetRoot_.c_str());
    return -2;
  }
  // SameFile catches one folder reached by two different paths; the string test refuses equal
  // roots even when SameFile reports no match.
  if (files_.Disk().SameFile(backupRoot_, targetRoot_) || targetRoot_ == backupRoot_) {
    reporter_.Message("Restore Refused: the backup drive %c would be restored into itself",
                      ToUpperAscii(request_.backup));
    return -2;
  }
  return 0;
}

int RestorePlan::Build(const RestoreRequest& request) {
  // All results are reset, so one RestorePlan can be built again for another request.
  request_ = request;
  items_.clear();
  problems_.clear();
  unchanged_ = 0;
  if (Roots() != 0) return -2;
  const FileSystem& disk = files_.Disk();

  VersionHistory history(disk, backupRoot_);
  std::size_t firstLater = 0;
  // History is read only for a past time, and a missing versions folder (ENOENT) just means no
  // versions. firstLater then skips stamps at or before the time: stamps at 100, 200, 300 with
  // atUtc 250 give firstLater 2.
  if (request_.atUtc) {
    const int err = history.Read();
    if (err != 0 && err != ENOENT) {
      reporter_.Message("Versions Unreadable: \"%s/%s\": %s", backupRoot_ == "/" ? "" : backupRoot_.c_str(),
                        std::string(kVersionsFolderName).c_str(), FailureReasonText(err).c_str());
      return -2;
    }
    while (firstLater < history.Stamps().size() && history.Stamps()[firstLater].utcSeconds <= *request_.atUtc)
      ++firstLater;
  }

  // Keyed by below-root path, so items come out sorted by path.
  std::map<std::string, Candidate> candidates;
  // Every entry below `below` in the tree at `root`; whether there was one.
  const auto collect = [&](const std::string& root, const std::string& below,
                           const std::function<void(const std::string&, const EntryFacts&)>& take) {
    EntryFacts top;
    // An empty `below` is the root itself, taken as a folder. A missing entry or a non-folder on
    // the way returns false with no problem recorded; other errors are recorded first.
    if (below.empty()) {
      top.kind = EntryFacts::kDirectory;
    } else if (const int err = FactsOf(disk, Join(root, below), top); err != 0) {
      if (err != ENOENT && err != ENOTDIR) problems_.push_back(Join(root, below) + ": " + FailureReasonText(err));
      return false;
    }
    // A single file asked for is taken under its own path.
    if (top.kind != EntryFacts::kDirectory) {
      take(below, top);
      return true;
    }
    UniqueFd dir;
    int err = disk.OpenDirectory(Join(root, below), dir);
    if (err == 0)
      err = WalkTreeAt(dir.get(), [&](const std::string& relative, const EntryFacts& facts) {
        const std::string path = below.empty() ? relative : below + "/" + relative;
        // Entries inside the versions folder are never candidates.
        if (InVersionsFolder(path)) return false;
        take(path, facts);
        return true;
      });
    // A walk error is recorded, but the entry still counts as found.
    if (err != 0) problems_.push_back(Join(root, below) + ": " + FailureReasonText(err));
    return true;
  };

  for (const std::string& given : request_.paths) {
    const std::string below = BelowRoot(given);
    // The versions folder itself cannot be restored.
    if (InVersionsFolder(below)) {
      reporter_.Message("Versions Folder Refused: \"%s\" is kept by the backup runs, not backed up", given.c_str());
      return -2;
    }
    bool found = collect(backupRoot_, below, [&](const std::string& path, const EntryFacts& facts) {
      Candidate& candidate = candidates[path];
      candidate.current = true;
      candidate.currentFacts = facts;
    });
    for (std::size_t i = firstLater; i < history.Stamps().size(); ++i) {
      const std::string stampRoot =
          Join(backupRoot_, std::string(kVersionsFolderName)) + "/" + history.Stamps()[i].name;
      // collect comes before `|| found` so every stamp is collected even after something was
      // found. Stamps are visited oldest first, and a candidate already holding a version keeps
      // it, so the earliest later stamp wins. Folders never become versions, but candidates[path]
      // still creates an entry for them.
      found = collect(stampRoot, below,
                      [&](const std::string& path, const EntryFacts& facts) {
                        Candidate& candidate = candidates[path];
                        if (candidate.version || facts.kind == EntryFacts::kDirectory) return;
                        candidate.version = i;
                        candidate.versionFacts = facts;
                        candidate.versionFrom = Join(stampRoot, path);
                        candidate.versionStamp = history.Stamps()[i].name;
                      }) ||
              found;
    }
    // Refused only when the path is in neither the current backup nor any later stamp.
    if (!found) {
      reporter_.Message("Not in the Backup: \"%c:\\%s\"", ToUpperAscii(request_.backup),
                        Slashes(below, '/', '\\').c_str());
      return -2;
    }
  }

  // For a past time, stamps from firstLater up to the one holding the version (or all of them) are
  // checked for an addition. For example, with later stamps 2, 3 and 4, a version in 4 and the
  // path added in 3, the file did not exist yet and is skipped. The history records paths with
  // backslashes, hence the conversion.
  for (const auto& [path, candidate] : candidates) {
    if (request_.atUtc) {
      // The first event after the time decides: an addition says the file was not there yet.
      const std::size_t firstEvent = candidate.version.value_or(history.Stamps().size());
      const std::string record = Slashes(path, '/', '\\');
      bool absent = false;
      for (std::size_t i = firstLater; i < firstEvent && !absent; ++i)
        absent = history.Stamps()[i].added.count(record) != 0;
      if (absent) continue;
    }
    Decide(path, candidate);
  }
  return 0;
}

void RestorePlan::Decide(const std::string& path, const Candidate& candidate) {
  RestoreItem item;
  item.path = path;
  item.to = Join(targetRoot_, path);
  const EntryFacts* content = nullptr;
  // A version wins over the current copy. A candidate with neither comes only from a folder seen
  // in a stamp and is dropped.
  if (candidate.version) {
    content = &candidate.versionFacts;
    item.from = candidate.versionFrom;
    item.stamp = candidate.versionStamp;
  } else if (candidate.current) {
    content = &candidate.currentFacts;
    item.from = Join(backupRoot_, path);
  } else {
    return;
  }
  // Entries that are neither file nor folder are never restored.
  if (content->kind == EntryFacts::kOther) return;
  item.size = content->size;
  item.writeTime = content->writeTime;

  EntryFacts there;
  const int err = FactsOf(files_.Disk(), item.to, there);
  // Folder items arise only from the current backup, only when no time is given, and only when the
  // target has nothing there.
  if (content->kind == EntryFacts::kDirectory) {
    // Folders of the backup as it is; one of another time is made only for the files it held.
    if (request_.atUtc || err != ENOENT) return;
    item.action = RestoreItem::kFolder;
  } else if (err == ENOENT) {
    item.action = RestoreItem::kMissing;
  } else if (err != 0 || there.kind == EntryFacts::kDirectory || there.kind == EntryFacts::kOther) {
    item.action = RestoreItem::kInTheWay;
  } else if (there.kind == content->kind && there.size == content->size &&
             SameTime(there.writeTime, content->writeTime)) {
    ++unchanged_;
    return;
  } else if (LaterByMoreThanTwoSeconds(there.writeTime, content->writeTime)) {
    item.action = request_.replaceNewer ? RestoreItem::kReplaceNewer : RestoreItem::kKeepNewer;
  } else {
    item.action = RestoreItem::kDiffers;
  }
  items_.push_back(std::move(item));
}

}  // namespace v2
