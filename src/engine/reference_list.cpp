#include "engine/reference_list.h"

#include <algorithm>

#include "engine/entry_order.h"
#include "platform/case_lookup.h"

namespace v2 {

namespace {

// Two-second steps since 1980-01-01, so that neighbouring steps are one
// apart also across a minute, an hour or midnight.
std::int64_t Steps(std::uint16_t date, std::uint16_t time) {
  std::int64_t y = 1980 + (date >> 9);
  const unsigned m = (date >> 5) & 0x0F, d = date & 0x1F;
  y -= m <= 2;  // days from the civil date (proleptic Gregorian)
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = era * 146097 + static_cast<std::int64_t>(doe);
  return days * 43200 + (time >> 11) * 1800 + ((time >> 5) & 0x3F) * 30 + (time & 0x1F);
}

}  // namespace

bool NewerByMoreThanOneStep(std::uint16_t d, std::uint16_t t, std::uint16_t rd, std::uint16_t rt) {
  return Steps(d, t) - Steps(rd, rt) > 1;
}

void ReferenceList::Assign(std::vector<EngineEntry> entries) {
  Clear();
  entries_ = std::move(entries);
  exact_.reserve(entries_.size());
  for (std::uint32_t i = 0; i < entries_.size(); ++i) exact_.emplace(entries_[i].name, i);
}

void ReferenceList::Clear() {
  exact_.clear();
  entries_.clear();
  folded_.clear();
  foldedBuilt_ = false;
}

void ReferenceList::Candidates(std::string_view name, const SortKeyList& keys, std::vector<std::uint32_t>& out) const {
  out.clear();
  // The same name exactly, when present, is the only counterpart.
  if (const auto it = exact_.find(name); it != exact_.end()) {
    out.push_back(it->second);
    return;
  }
  if (!foldedBuilt_) {
    folded_.reserve(entries_.size());
    for (std::uint32_t i = 0; i < entries_.size(); ++i) folded_.emplace_back(FoldedName(entries_[i].name), i);
    std::sort(folded_.begin(), folded_.end());
    foldedBuilt_ = true;
  }
  const std::u32string key = FoldedName(name);
  auto it = std::lower_bound(folded_.begin(), folded_.end(), key,
                             [](const auto& item, const std::u32string& k) { return item.first < k; });
  for (; it != folded_.end() && it->first == key; ++it) out.push_back(it->second);
  // Enumeration order among ties, as the stable listing order keeps it.
  std::stable_sort(out.begin(), out.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return SortsBefore(entries_[a], entries_[b], keys); });
}

bool ReferenceList::HasDirectory(std::string_view name, const SortKeyList& keys) const {
  std::vector<std::uint32_t> candidates;
  Candidates(name, keys, candidates);
  return std::any_of(candidates.begin(), candidates.end(), [&](std::uint32_t i) { return entries_[i].IsDirectory(); });
}

bool ReferenceList::Selects(const EngineEntry& e, const EngineOptions& o, bool* directoryMatch) const {
  const bool anyMatch = o.matchSame || o.matchDiffSize || o.matchNewer || o.matchOlder;
  const bool allMatch = o.matchSame && o.matchDiffSize && o.matchNewer && o.matchOlder;
  if (allMatch && o.nonMatching) return true;
  std::vector<std::uint32_t> candidates;
  Candidates(e.name, o.sortKeys, candidates);
  for (std::uint32_t i : candidates) {
    const EngineEntry& r = entries_[i];
    if (r.IsDirectory()) {
      if (directoryMatch != nullptr) *directoryMatch = !e.IsDirectory();
      if (o.matchSame) return true;
      if (o.matchOlder || o.matchNewer || o.matchDiffSize || o.nonMatching) return false;
      continue;
    }
    if (anyMatch) {
      if (allMatch) return true;
      if (o.matchNewer && NewerByMoreThanOneStep(e.date, e.time, r.date, r.time)) return true;
      if ((o.matchSame || o.matchDiffSize) && e.date == r.date && e.time == r.time) {
        if (o.matchSame && o.matchDiffSize) return true;
        if (o.matchSame && e.size == r.size) return true;
        if (o.matchDiffSize && e.size != r.size) return true;
      }
      if (o.matchOlder && NewerByMoreThanOneStep(r.date, r.time, e.date, e.time)) return true;
    }
    if (o.nonMatching) return false;
  }
  return o.nonMatching;
}

}  // namespace v2
