/*
 * Orders entries, and the directories of the walk, by a SortKeyList of up to kSlots signed keys. A
 * key's absolute value names the field, a negative sign reverses it, and a zero slot ends the
 * list. SortsBefore and WalksBefore let the first key on which two items differ decide. The three
 * sort functions hand these comparisons to a stable sort, so ties keep their enumeration order.
 * Names split into base and extension at the last dot, and name comparisons fold case.
 */
#include "engine/entry_order.h"

#include <algorithm>
#include <cstdlib>

#include "platform/name_match.h"

namespace v2 {

namespace {

// Any one of these bits puts an entry in the kHsr group; the key compares only whether some bit is
// set, not which one.
constexpr std::uint32_t kHsrAttributes = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrTemporary | kAttrSparse |
                                         kAttrReparsePoint | kAttrCompressed | kAttrOffline | kAttrNotIndexed |
                                         kAttrEncrypted;

std::size_t ExtensionDot(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A dot at position 0, as in ".profile", starts the name, so such a name has no extension.
  return (dot == std::string_view::npos || dot == 0) ? std::string_view::npos : dot;
}

// <0 when a comes first under one key, ignoring its direction.
int CompareKey(int key, const EngineEntry& a, const EngineEntry& b) {
  switch (key) {
    // Directories come first under an ascending key: a directory against a file gives 0 - 1 = -1.
    case SortKeyList::kGroup: return int(b.IsDirectory()) - int(a.IsDirectory());
    case SortKeyList::kHsr:
      // Likewise, entries with any of these attributes come before those with none.
      return int((b.attributes & kHsrAttributes) != 0) - int((a.attributes & kHsrAttributes) != 0);
    case SortKeyList::kName: return CompareNoCase(BaseNameOf(a.name), BaseNameOf(b.name));
    case SortKeyList::kExtension: return CompareNoCase(ExtensionOf(a.name), ExtensionOf(b.name));
    // DOS dates widen to int, so the difference cannot overflow; the time of day is not compared.
    case SortKeyList::kDate: return int(a.date) - int(b.date);
    // Sizes are 64-bit, so they are compared rather than subtracted, which could overflow int.
    case SortKeyList::kSize: return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    default: return 0;
  }
}

}  // namespace

std::string_view BaseNameOf(std::string_view name) {
  const std::size_t dot = ExtensionDot(name);
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

std::string_view ExtensionOf(std::string_view name) {
  const std::size_t dot = ExtensionDot(name);
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

int CompareNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned char ca = a[i], cb = b[j];
    char32_t fa, fb;
    // When either byte is non-ASCII, both sides decode one code point and fold it, with i and j
    // advancing by each side's own byte length.
    if (ca < 0x80 && cb < 0x80) {  // the common case, without decoding
      fa = (ca >= 'a' && ca <= 'z') ? ca - 0x20 : ca;
      fb = (cb >= 'a' && cb <= 'z') ? cb - 0x20 : cb;
      ++i;
      ++j;
    } else {
      fa = FoldCase(NextCodePoint(a, i));
      fb = FoldCase(NextCodePoint(b, j));
    }
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  // On a common prefix the shorter name sorts first: "AB" against "abc" gives 0 - 1 = -1.
  return (i < a.size()) - (j < b.size());
}

bool SortsBefore(const EngineEntry& a, const EngineEntry& b, const SortKeyList& keys) {
  for (int slot = 0; slot < SortKeyList::kSlots && keys[slot] != 0; ++slot) {
    const int key = keys[slot];
    const int c = CompareKey(std::abs(key), a, b);
    // A positive key keeps the comparison and a negative one reverses it, so a negative size key
    // puts the larger file first.
    if (c != 0) return key > 0 ? c < 0 : c > 0;
  }
  return false;
}

bool WalksBefore(std::string_view a, std::string_view b, const SortKeyList& keys) {
  for (int slot = 0; slot < SortKeyList::kSlots && keys[slot] != 0; ++slot) {
    const int key = keys[slot];
    // Keys other than name and extension compare equal here, so the walk moves on to the next
    // slot.
    int c = 0;
    if (std::abs(key) == SortKeyList::kName)
      c = CompareNoCase(BaseNameOf(a), BaseNameOf(b));
    else if (std::abs(key) == SortKeyList::kExtension)
      c = CompareNoCase(ExtensionOf(a), ExtensionOf(b));
    if (c != 0) return key > 0 ? c < 0 : c > 0;
  }
  return false;
}

void SortEntries(std::vector<EngineEntry>& entries, const SortKeyList& keys) {
  // With no keys or fewer than two items the order is left as it is.
  if (keys.Empty() || entries.size() < 2) return;
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const EngineEntry& a, const EngineEntry& b) { return SortsBefore(a, b, keys); });
}

void SortWalkOrder(std::vector<std::string>& names, const SortKeyList& keys) {
  if (keys.Empty() || names.size() < 2) return;
  std::stable_sort(names.begin(), names.end(),
                   [&](const std::string& a, const std::string& b) { return WalksBefore(a, b, keys); });
}

void SortListedEntries(EngineItemList& items, const SortKeyList& keys) {
  if (keys.Empty()) return;
  auto& all = items.Items();
  const auto before = [&](const EngineItem& a, const EngineItem& b) { return SortsBefore(a.entry, b.entry, keys); };
  auto from = all.begin();
  // Each run of entries between two headers is sorted on its own, so no entry moves into another
  // directory's block.
  while (from != all.end()) {
    if (from->IsHeader()) {
      ++from;
      continue;
    }
    // to stops at the next header or at the end of the list.
    auto to = std::find_if(from, all.end(), [](const EngineItem& item) { return item.IsHeader(); });
    std::stable_sort(from, to, before);
    from = to;
  }
}

}  // namespace v2
