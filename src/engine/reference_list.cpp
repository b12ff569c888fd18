/*
 * Holds a reference directory's entries, finds the counterparts of a source entry's name among
 * them, and decides whether the match options select that entry. Assign builds an exact-name
 * index, and a case-folded sorted index is built on the first lookup that misses it. Candidates
 * fills the shared candidates_ buffer, which DirectoryCounterpart and Selects read and Selects
 * reorders, so each call replaces the previous result.
 */
#include "engine/reference_list.h"

#include <algorithm>
#include <limits>

#include "engine/entry_order.h"
#include "platform/case_lookup.h"

namespace v2 {

// True when a is more than two seconds after b. With b = 100 s 500 ns and a = 102 s 600 ns, the
// limit is 102, the seconds are equal and 600 > 500, so the result is true.
bool LaterByMoreThanTwoSeconds(const struct timespec& a, const struct timespec& b) {
  if (b.tv_sec > std::numeric_limits<time_t>::max() - 2) return false;  // nothing is later
  const time_t limit = b.tv_sec + 2;
  return a.tv_sec > limit || (a.tv_sec == limit && a.tv_nsec > b.tv_nsec);
}

void ReferenceList::Assign(std::vector<TimedEntry> entries) {
  // Clear also drops the folded index, so it is rebuilt for the new entries.
  Clear();
  entries_ = std::move(entries);
  exact_.reserve(entries_.size());
  for (std::uint32_t i = 0; i < entries_.size(); ++i) exact_.emplace(entries_[i].entry.name, i);
}

void ReferenceList::Clear() {
  exact_.clear();
  entries_.clear();
  folded_.clear();
  foldedBuilt_ = false;
}

void ReferenceList::Candidates(std::string_view name, const SortKeyList& keys, const SourceHolds& holds) const {
  std::vector<std::uint32_t>& out = candidates_;
  out.clear();
  // The same name exactly, when present, is the only counterpart.
  if (const auto it = exact_.find(name); it != exact_.end()) {
    out.push_back(it->second);
    return;
  }
  // The folded index is a cache built once per Assign inside a const method. After the sort,
  // entries sharing a folded name sit next to each other.
  if (!foldedBuilt_) {
    folded_.reserve(entries_.size());
    for (std::uint32_t i = 0; i < entries_.size(); ++i) folded_.emplace_back(FoldedName(entries_[i].entry.name), i);
    std::sort(folded_.begin(), folded_.end());
    foldedBuilt_ = true;
  }
  const std::u32string key = FoldedName(name);
  auto it = std::lower_bound(folded_.begin(), folded_.end(), key,
                             [](const auto& item, const std::u32string& k) { return item.first < k; });
  for (; it != folded_.end() && it->first == key; ++it)
    if (!holds || !holds(entries_[it->second].entry.name)) out.push_back(it->second);
  // Enumeration order among ties, as the stable listing order keeps it.
  std::stable_sort(out.begin(), out.end(), [&](std::uint32_t a, std::uint32_t b) {
    return SortsBefore(entries_[a].entry, entries_[b].entry, keys);
  });
}

const EngineEntry* ReferenceList::DirectoryCounterpart(std::string_view name, const SortKeyList& keys,
                                                       const SourceHolds& holds) const {
  Candidates(name, keys, holds);
  for (std::uint32_t i : candidates_)
    if (KindOf(entries_[i].entry) == EntryKind::kDirectory) return &entries_[i].entry;
  return nullptr;
}

bool ReferenceList::Selects(const TimedEntry& e, const EngineOptions& o, Counterparts* found,
                            const SourceHolds& holds) const {
  const bool anyMatch = o.matchSame || o.matchDiffSize || o.matchNewer || o.matchOlder;
  const bool allMatch = o.matchSame && o.matchDiffSize && o.matchNewer && o.matchOlder;
  // With all four match flags and nonMatching, every entry is selected, so counterparts are looked
  // up only when found asks for them.
  if (allMatch && o.nonMatching && found == nullptr) return true;
  Candidates(e.entry.name, o.sortKeys, holds);
  const EntryKind kind = KindOf(e.entry);
  std::size_t same = 0;  // the candidates of e's kind move to the front
  for (std::uint32_t i : candidates_) {
    const EngineEntry& r = entries_[i].entry;
    if (KindOf(r) != kind) {
      if (found != nullptr && found->otherKind == nullptr) found->otherKind = &r;
      continue;
    }
    if (found != nullptr && found->sameKind == nullptr) {
      found->sameKind = &r;
      // Records whether the first same-kind counterpart is more than two seconds newer than e; for
      // directories this is false.
      found->sameKindNewer = kind != EntryKind::kDirectory && LaterByMoreThanTwoSeconds(entries_[i].time, e.time);
    }
    candidates_[same++] = i;
  }
  if (allMatch && o.nonMatching) return true;
  for (std::size_t n = 0; n < same; ++n) {
    const TimedEntry& r = entries_[candidates_[n]];
    // For directories, matchSame selects and any other flag rejects. With no flag at all, the next
    // candidate is tried.
    if (kind == EntryKind::kDirectory) {
      // Directories match by name only.
      if (o.matchSame) return true;
      if (o.matchOlder || o.matchNewer || o.matchDiffSize || o.nonMatching) return false;
      continue;
    }
    if (anyMatch) {
      if (allMatch) return true;
      const bool newer = LaterByMoreThanTwoSeconds(e.time, r.time);
      const bool older = LaterByMoreThanTwoSeconds(r.time, e.time);
      if (o.matchNewer && newer) return true;
      // Within two seconds either way the times count as equal, and size decides. With matchSame
      // only, 1000 and 1000 bytes select, while 1000 and 999 do not.
      if ((o.matchSame || o.matchDiffSize) && !newer && !older) {
        if (o.matchSame && o.matchDiffSize) return true;
        if (o.matchSame && e.entry.size == r.entry.size) return true;
        if (o.matchDiffSize && e.entry.size != r.entry.size) return true;
      }
      if (o.matchOlder && older) return true;
    }
    if (o.nonMatching) return false;
  }
  // With nonMatching set, this is reached only when no candidate of e's kind exists, so an entry
  // without a counterpart is selected.
  return o.nonMatching;
}

}  // namespace v2
