#pragma once
// The entries of the current reference directory and the test that decides
// whether a source entry is selected against them.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine_entry.h"
#include "engine/engine_options.h"

namespace v2 {

class ReferenceList {
 public:
  // Takes the entries of a reference directory in enumeration order; they
  // are searched in the order the sort keys give them, as listed.
  void Assign(std::vector<EngineEntry> entries);
  void Clear();
  const std::vector<EngineEntry>& Entries() const { return entries_; }

  // Whether e is selected by the match options (the filter test follows
  // separately). Names compare without regard to case, but where the
  // reference holds the very same name only that entry counts: two names
  // that differ in case are two files here, and the one must never stand in
  // for the other.
  // `directoryMatch`, when given, tells whether a file was matched by a
  // directory of its name (it can then never be copied there).
  bool Selects(const EngineEntry& e, const EngineOptions& options, bool* directoryMatch = nullptr) const;
  // Whether the counterpart of this name, as Selects finds it, is a directory.
  bool HasDirectory(std::string_view name, const SortKeyList& keys) const;

 private:
  // The indices of the entries named like `name`, in listing order.
  void Candidates(std::string_view name, const SortKeyList& keys, std::vector<std::uint32_t>& out) const;

  std::vector<EngineEntry> entries_;
  std::unordered_map<std::string_view, std::uint32_t> exact_;  // names point into entries_
  // Folded names, built on the first name that has no exact counterpart.
  mutable std::vector<std::pair<std::u32string, std::uint32_t>> folded_;
  mutable bool foldedBuilt_ = false;
};

// Whether (d, t) is later than (rd, rt) by more than one two-second step: a
// copy on a file system that keeps two-second times may differ by one step
// and is still the same file.
bool NewerByMoreThanOneStep(std::uint16_t d, std::uint16_t t, std::uint16_t rd, std::uint16_t rt);

}  // namespace v2
