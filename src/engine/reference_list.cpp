#include "engine/reference_list.h"

#include <algorithm>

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
  entries_ = std::move(entries);
  index_.clear();
  index_.reserve(entries_.size());
  for (std::uint32_t i = 0; i < entries_.size(); ++i) index_.emplace_back(FoldedName(entries_[i].name), i);
  std::sort(index_.begin(), index_.end());
}

void ReferenceList::Clear() {
  entries_.clear();
  index_.clear();
}

void ReferenceList::Candidates(std::string_view name, std::vector<std::uint32_t>& out) const {
  out.clear();
  const std::u32string key = FoldedName(name);
  auto it = std::lower_bound(index_.begin(), index_.end(), key,
                             [](const auto& item, const std::u32string& k) { return item.first < k; });
  for (; it != index_.end() && it->first == key; ++it) out.push_back(it->second);
  // The same name exactly, when present, is the only counterpart.
  const bool exact = std::any_of(out.begin(), out.end(), [&](std::uint32_t i) { return entries_[i].name == name; });
  if (exact) std::erase_if(out, [&](std::uint32_t i) { return entries_[i].name != name; });
}

bool ReferenceList::Selects(const EngineEntry& e, const EngineOptions& o) const {
  const bool anyMatch = o.matchSame || o.matchDiffSize || o.matchNewer || o.matchOlder;
  const bool allMatch = o.matchSame && o.matchDiffSize && o.matchNewer && o.matchOlder;
  if (allMatch && o.nonMatching) return true;
  std::vector<std::uint32_t> candidates;
  Candidates(e.name, candidates);
  for (std::uint32_t i : candidates) {
    const EngineEntry& r = entries_[i];
    if (r.IsDirectory()) {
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
