#pragma once
// The entries of the current reference directory and the test that decides
// whether a source entry is selected against them.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine_entry.h"
#include "engine/engine_options.h"

namespace v2 {

// What the reference holds under a source entry's name.
struct Counterparts {
  const EngineEntry* sameKind = nullptr;   // the first of the entry's own kind
  const EngineEntry* otherKind = nullptr;  // the first of another kind (file, directory, link)
  bool sameKindNewer = false;              // that first is no directory and newer than the entry
};

// Whether the source directory holds this name exactly. Asked only for a
// name without an exact counterpart: a reference name in another case that
// the source holds as well belongs to that source entry, not to this one.
using SourceHolds = std::function<bool(std::string_view name)>;

class ReferenceList {
 public:
  // Takes the entries of a reference directory in enumeration order; they
  // are searched in the order the sort keys give them, as listed.
  void Assign(std::vector<TimedEntry> entries);
  void Clear();
  const std::vector<TimedEntry>& Entries() const { return entries_; }

  // Whether e is selected by the match options (the filter test follows
  // separately). Names compare without regard to case, but where the
  // reference holds the very same name only that entry counts: two names
  // that differ in case are two files here, and the one must never stand in
  // for the other. Nor does an entry of another kind: a directory, a file
  // and a symbolic link of one name are never the same, so such an entry
  // counts as no counterpart (`found` tells the caller it is there).
  bool Selects(const TimedEntry& e, const EngineOptions& options, Counterparts* found = nullptr,
               const SourceHolds& holds = {}) const;
  // The counterpart of this directory name as Selects finds it, when it is
  // a directory (a symbolic link is none); nullptr when there is none.
  const EngineEntry* DirectoryCounterpart(std::string_view name, const SortKeyList& keys,
                                          const SourceHolds& holds = {}) const;

 private:
  // The indices of the entries named like `name`, in listing order, into candidates_.
  void Candidates(std::string_view name, const SortKeyList& keys, const SourceHolds& holds) const;

  std::vector<TimedEntry> entries_;
  std::unordered_map<std::string_view, std::uint32_t> exact_;  // names point into entries_
  // Folded names, built on the first name that has no exact counterpart.
  mutable std::vector<std::pair<std::u32string, std::uint32_t>> folded_;
  mutable bool foldedBuilt_ = false;
  mutable std::vector<std::uint32_t> candidates_;  // kept: no allocation per entry
};

// Whether time a is later than b by more than two seconds: a copy on a file
// system that keeps two-second times (FAT) may differ by that much and is
// still the same file.
bool LaterByMoreThanTwoSeconds(const struct timespec& a, const struct timespec& b);

}  // namespace v2
