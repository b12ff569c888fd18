#pragma once
// The entries of the current reference directory and the test that decides
// whether a source entry is selected against them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine_entry.h"
#include "engine/engine_options.h"

namespace v2 {

class ReferenceList {
 public:
  // Takes the entries of a reference directory (in listing order).
  void Assign(std::vector<EngineEntry> entries);
  void Clear();
  const std::vector<EngineEntry>& Entries() const { return entries_; }

  // Whether e is selected by the match options (the filter test follows
  // separately). Names compare without regard to case, but where the
  // reference holds the very same name only that entry counts: two names
  // that differ in case are two files here, and the one must never stand in
  // for the other.
  bool Selects(const EngineEntry& e, const EngineOptions& options) const;

 private:
  // The indices of the entries named like `name`, in list order.
  void Candidates(std::string_view name, std::vector<std::uint32_t>& out) const;

  std::vector<EngineEntry> entries_;
  std::vector<std::pair<std::u32string, std::uint32_t>> index_;  // folded name, entry; sorted
};

// Whether (d, t) is later than (rd, rt) by more than one two-second step: a
// copy on a file system that keeps two-second times may differ by one step
// and is still the same file.
bool NewerByMoreThanOneStep(std::uint16_t d, std::uint16_t t, std::uint16_t rd, std::uint16_t rt);

}  // namespace v2
