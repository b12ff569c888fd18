#pragma once
// Walks and reads the directories of one source spec: the filter, exclude
// and reference tests, the counters, and the listed entries of each
// directory handed to the item list in sort order.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/cancel_poll.h"
#include "engine/copy_to_notes.h"
#include "engine/engine_item_list.h"
#include "engine/engine_options.h"
#include "engine/entry_filter.h"
#include "engine/path_token.h"
#include "engine/reference_list.h"
#include "engine/run_summary.h"
#include "engine/walk_path.h"
#include "engine/work_ahead_pool.h"
#include "platform/directory_enumerator.h"
#include "platform/drive_files.h"
#include "services/reporter.h"
#include "services/user_interface.h"

namespace v2 {

// What a scan writes into: the run's lists and counters.
struct ScanOutput {
  EngineItemList& items;
  EngineItemList& referenceItems;  // reference directories read, under /DR
  EngineCounters& counters;
  CopyToNotes& notes;  // filled by a copy
};

class DirectoryScan {
 public:
  DirectoryScan(Reporter& reporter, const EngineOptions& options, const DriveFiles& files, UserInterface& ui,
                ScanOutput output);

  // Called after each message the scan reports.
  void SetReportHook(std::function<void()> hook) { reportHook_ = std::move(hook); }
  // The Reference/Copy To directory, when copying or comparing.
  void SetReferenceRoot(const ScanSpec& root);

  // Scans one resolved source spec and adds its counters to the run's.
  void ScanSource(const ScanSpec& source);

  bool Cancelled() const { return cancel_.Cancelled(); }
  // Engine return code bits of the scan: 8 when a copy could not read a
  // source directory.
  int ReturnBits() const { return returnBits_; }
  // The allocation unit of a drive (read once per drive, at least 1).
  std::uint64_t AllocationUnit(char drive);

  // Whether the Copy To file system ignores case, asked of its root's host
  // path when the root is set; HostFoldsCase by default.
  void SetCaseFoldProbe(std::function<bool(const std::string&)> probe) { foldProbe_ = std::move(probe); }
  // Source names not copied because the Copy To ignores case and a sibling
  // differs from them in case only.
  std::uint64_t CaseCollisions() const { return caseCollisions_; }

 private:
  struct FoundDirectory {
    FindResult result;
    std::vector<FindEntry> entries;
    // How it was read, where its subdirectories are read ahead of the walk.
    struct Origin {
      std::string host;
      std::string directory;  // "E:\BACKUP\SUB\"
      FindOptions find;
      bool reference = false;
      WorkOrder order{};  // its place in the walk
      WalkPath path{};    // down to it; its subdirectories on it are not read ahead
    };
    std::optional<Origin> origin{};
  };
  using Pool = WorkAheadPool<FoundDirectory>;

  struct Node {
    std::string directory;  // "C:\DATA\SUB\"
    std::string host;
    std::string pattern;
    std::string relative;  // below the source root: "SUB\"
    // Its reference directory below the reference root, as the reference
    // spells it: a name in another case only where no source sibling has
    // that name exactly.
    std::string referenceRelative;
    // The parent's reference holds a directory of this name (or could not
    // be read): only then is the reference directory read, and finding it
    // missing means it vanished, not that it never was.
    bool referenceExpected = true;
    bool queued = false;  // its reads are queued ahead of the walk
    Pool::Order order{};  // its place in the walk
    WalkPath path{};      // the directories from the start down to this one
  };

  // Reads one source directory into the item list, and the reference
  // directory `target` when `readReference`; returns the subdirectories to
  // walk when `walk`.
  std::vector<Node> ReadSource(const Node& node, const std::string& target, bool walk, EngineCounters& counters,
                               bool readReference);
  // What the parts of ReadSource share while they go through one directory.
  struct DirectoryPass {
    const Node& node;
    bool walk;
    bool readAll;  // the walk reads every name; only the pattern's are listed
    bool keepAll;  // the reference was lost under a delete: nothing is listed
    bool referenceLost;
    const SourceHolds& sourceHolds;
    EngineCounters& counters;
    std::uint64_t unit;        // the source drive's allocation unit
    std::uint64_t targetUnit;  // the Copy To drive's
    std::size_t needBits = 0;  // entries something looked at the attributes of
    std::vector<EngineEntry> listed{};
    std::vector<std::string> renamed{};  // listed names whose Copy To entry differs in case only
    std::vector<Node> children{};
  };
  // The source directory's entries, cut where the user cancelled.
  FoundDirectory TakeSource(const Node& node, bool walk);
  // Makes the reference list hold `target` (when `readReference`), or an
  // empty one where the parent's reference has no such directory.
  void LoadReference(const Node& node, const std::string& target, bool readReference);
  // One entry of the directory: compared, filtered, counted and listed, and
  // walked into when it is a subdirectory.
  void TakeEntry(DirectoryPass& pass, FindEntry& found);
  // An entry whose name the Copy To holds as another kind (a file where the
  // source has a directory): reported, never copied.
  void RefuseOverOtherKind(DirectoryPass& pass, FindEntry& found, EngineEntry& entry, const EngineEntry& other);
  // The counters of a listed directory (with /TS its subtree's size unless
  // `notBelow`) and of a listed file.
  void CountDirectory(DirectoryPass& pass, const FindEntry& found, EngineEntry& entry, bool notBelow, bool walkInto);
  void CountFile(DirectoryPass& pass, EngineEntry& entry);
  // Sorts the listed entries and hands them to the item list.
  void ListDirectory(const Node& node, const std::string& target, std::vector<EngineEntry>& listed,
                     const std::vector<std::string>& renamed);
  // Puts the subdirectories in walk order and gives each its place.
  void SortChildren(const Node& node, std::vector<Node>& children) const;
  static FoundDirectory Enumerate(const std::optional<std::string>& host, std::string_view pattern, bool driveRoot,
                                  const FindOptions& find);
  // The read of a source directory and its key in the pool.
  Pool::Request SourceRead(const Node& node, bool walk) const;
  static std::string SourceKey(const std::string& host, std::string_view pattern);
  std::string SourceKey(const Node& node, bool walk) const;
  static Pool::Request DirectoryRead(std::string key, std::optional<std::string> host, std::string pattern,
                                     bool driveRoot, const FindOptions& find,
                                     std::optional<FoundDirectory::Origin> origin);
  // The reads of a node: its source directory and, where each has its own,
  // its reference directory.
  void AddReads(const Node& node, std::vector<Pool::Request>& requests) const;
  // The reads of the subdirectories of a directory just read, queued by the
  // pool before the walk comes to them. Runs on the readers: it looks only
  // at the options, which stay as they are throughout the run.
  std::vector<Pool::Request> SubdirectoryReads(const FoundDirectory& found) const;
  // Marks the children whose reads were queued from their parent's reads as
  // queued, and drops those reads no child takes.
  void ClaimChildReads(std::vector<Node>& children);
  // The read of a reference directory and its key in the pool; the path is
  // looked up here, as DriveFiles belongs to this thread.
  Pool::Request ReferenceRead(const std::string& directory, const Pool::Order& order = {}) const;
  static std::string ReferenceKey(const std::string& directory);
  // The reference directory of a node, when the walk reads one for it.
  std::optional<std::string> ReferenceTarget(const Node& node) const;
  // Queues the reads of the directories the walk visits next (the top of
  // its stack).
  void ReadAhead(std::vector<Node>& pending);
  void TakeReference(const std::string& directory, FoundDirectory found);
  // Whether a directory entry is the reference root itself, which an
  // operation never walks into; the run says so once.
  bool IsReferenceRoot(const FindEntry& entry) const;
  void SkipReferenceRoot(const std::string& path);
  // The walk's node for a subdirectory of `parent`; `holds` tells the
  // names its source directory has.
  Node Child(const Node& parent, const FindEntry& entry, bool referenceLost, const SourceHolds& holds) const;
  // A subdirectory that lies on the walk's path down to itself: a loop.
  void ReportLoop(const std::string& path);
  // The host path of a directory below the reference root, its names taken
  // as they stand; above it, or without one, looked up.
  std::optional<std::string> ReferenceHost(const std::string& directory) const;
  // Where the Copy To ignores case: the entries of a source directory whose
  // name differs only in case from one that sorts first (byte order), each
  // reported with it and counted. True at each index that is left out.
  std::vector<bool> CaseCollisionsIn(const std::vector<FindEntry>& found, const std::string& directory);
  // Subdirectories of a reference directory for the walk over the reference tree.
  std::vector<Node> ReferenceChildren(const Node& node);
  void WalkSourceTree(Node start, EngineCounters& counters);
  void WalkReferenceTree(const Node& source, EngineCounters& counters);

  TimedEntry MakeEntry(const FindEntry& found) const;
  // Whether the exclude list removes a name of this kind (nothing counted).
  bool IsExcluded(std::string_view name, bool directory) const;
  bool Excluded(const EngineEntry& entry, std::string_view longName, EngineCounters& counters) const;
  bool WalkExcluded(std::string_view name) const;
  // Whether the filter test looks at attributes.
  bool AttributeFilter() const;
  // Adds the reference directory last taken to the reference listing.
  void ListReference();
  // Before anything looks at the attributes of an entry read without its
  // stored bits; counts the entry in `asked`.
  void CompleteAttributes(const std::string& host, FindEntry& found, EngineEntry& e, std::size_t& asked) const;
  struct Total {
    std::uint64_t bytes = 0;      // as listed (rounded with allocation units on)
    std::uint64_t allocated = 0;  // always rounded
  };
  // The totals below a directory (its host path, its Windows path "C:\A\"
  // and the walk's path down to it).
  Total SubtreeTotal(const std::string& host, const std::string& directory, const WalkPath& path);
  // Reports what the user must know of a failed read; true when the
  // directory could not be read (wholly or in part).
  bool ReportFindFailure(const FindResult& result, const std::string& directory);
  // Reports a directory whose path is beyond the system's limit and counts it
  // as a failed path (32); false when the failure is another.
  bool ReportPathTooLong(const FindResult& result, const std::string& directory);
  void Reported();
  bool PollCancel();

  Reporter& reporter_;
  const EngineOptions& options_;
  const DriveFiles& files_;
  UserInterface& ui_;
  ScanOutput out_;
  ExcludeMatcher excludes_;
  std::optional<ScanSpec> referenceRoot_;
  std::optional<FileIdentity> referenceRootIdentity_;
  bool referenceRootSkipped_ = false;
  // Each source directory has its own reference directory (/S with /RS).
  bool perDirectory_ = false;
  bool referenceUnlisted_ = false;    // the listing still lacks the reference last taken
  bool storedAttributesUsed_ = true;  // see EngineOptions::ConsultsStoredAttributes
  bool storedWithRead_ = false;       // source reads take the stored bits along
  // Subdirectories are read before the walk comes to them. Not where the run
  // deletes: what decides a delete is read as late as the walk allows, so a
  // source disk unplugged during the scan is seen as gone in as much of the
  // tree as it can be.
  const bool subdirectoriesAhead_;
  ReferenceList reference_;
  std::string referenceLoaded_;  // the directory the reference list holds
  std::array<std::uint64_t, 26> units_{};
  std::uint32_t baseFlags_ = 0;
  Pool pool_;
  std::vector<std::string> childReads_;  // queued from the reads of the directory last read
  std::function<void()> reportHook_;
  std::function<bool(const std::string&)> foldProbe_;
  bool targetFoldsCase_ = false;
  std::uint64_t caseCollisions_ = 0;
  bool referenceUnreadable_ = false;
  bool referenceMissing_ = false;
  int returnBits_ = 0;
  CancelPoll cancel_{ui_, 256};
};

}  // namespace v2
