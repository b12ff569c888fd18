#pragma once
// Walks and reads the directories of one source spec: the filter, exclude
// and reference tests, the counters, and the listed entries of each
// directory handed to the item list in sort order.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_item_list.h"
#include "engine/engine_options.h"
#include "engine/entry_filter.h"
#include "engine/path_token.h"
#include "engine/reference_list.h"
#include "engine/run_summary.h"
#include "platform/directory_enumerator.h"
#include "platform/win32_files.h"
#include "services/user_interface.h"

namespace v2 {

// What a scan writes into: the run's lists and counters.
struct ScanOutput {
  EngineItemList& items;
  EngineItemList& referenceItems;  // reference directories read, under /DR
  EngineCounters& counters;
};

class DirectoryScan {
 public:
  DirectoryScan(const EngineOptions& options, const Win32Files& files, UserInterface& ui, ScanOutput output);

  // The Reference/Copy To directory, when copying or comparing.
  void SetReferenceRoot(const ScanSpec& root) { referenceRoot_ = root; }

  // Scans one resolved source spec and adds its counters to the run's.
  void ScanSource(const ScanSpec& source);

  bool Cancelled() const { return cancelled_; }
  // The allocation unit of a drive (read once per drive, at least 1).
  std::uint64_t AllocationUnit(char drive);

 private:
  struct Node {
    std::string directory;  // "C:\DATA\SUB\"
    std::string host;
    std::string pattern;
    std::string relative;   // below the source root: "SUB\"
  };

  // Reads one source directory into the item list; returns the names of the
  // subdirectories to walk when `walk`.
  std::vector<Node> ReadSource(const Node& node, const std::string& target, bool walk, EngineCounters& counters);
  void ReadReference(const std::string& directory);
  // Subdirectories of a reference directory for the walk over the reference tree.
  std::vector<Node> ReferenceChildren(const Node& node);
  void WalkSourceTree(Node start, EngineCounters& counters);
  void WalkReferenceTree(const Node& source, EngineCounters& counters);

  EngineEntry MakeEntry(FindEntry& found) const;
  bool Excluded(const EngineEntry& entry, std::string_view longName, EngineCounters& counters) const;
  bool WalkExcluded(std::string_view name) const;
  std::uint64_t SubtreeTotal(const std::string& host, char drive);
  std::uint64_t Rounded(std::uint64_t size, std::uint64_t unit) const;
  void ReportFindFailure(const FindResult& result, const std::string& directory);
  bool PollCancel();

  const EngineOptions& options_;
  const Win32Files& files_;
  UserInterface& ui_;
  ScanOutput out_;
  ExcludeMatcher excludes_;
  std::optional<ScanSpec> referenceRoot_;
  ReferenceList reference_;
  std::string referenceLoaded_;  // the directory the reference list holds
  std::array<std::uint64_t, 26> units_{};
  std::uint32_t baseFlags_ = 0;
  bool cancelled_ = false;
  unsigned pollCount_ = 0;
};

}  // namespace v2
