#pragma once
// The filter test (dates, times, sizes, attributes) and the exclude list.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/engine_entry.h"
#include "engine/engine_options.h"
#include "engine/exclude_list.h"

namespace v2 {

// The exclude specs of a run, ready for matching: names without wildcards
// are looked up by hash, wildcard specs matched against each name.
class ExcludeMatcher {
 public:
  ExcludeMatcher() = default;
  explicit ExcludeMatcher(const ExcludeList& excludes);
  bool Empty() const { return plain_.empty() && patterns_.empty(); }
  bool Matches(std::string_view name) const;

 private:
  std::unordered_set<std::u32string> plain_;  // folded names
  std::vector<std::string> patterns_;
};

// Date, time, size and attribute tests of one entry (not the excludes).
bool PassesFilters(const EngineEntry& entry, const EngineOptions& options);

}  // namespace v2
