#pragma once
// The order of a directory's entries under the sort key list, and the order
// of sibling directories in the walk (name and extension keys only).

#include <string_view>
#include <vector>

#include "engine/engine_entry.h"
#include "engine/engine_item_list.h"
#include "engine/sort_key_list.h"

namespace v2 {

// Name without extension and the extension (after the last dot; a leading
// dot starts the name, not an extension).
std::string_view BaseNameOf(std::string_view name);
std::string_view ExtensionOf(std::string_view name);

// <0, 0, >0 comparing names without regard to case.
int CompareNoCase(std::string_view a, std::string_view b);

// Whether a sorts before b: the first key on which they differ decides.
bool SortsBefore(const EngineEntry& a, const EngineEntry& b, const SortKeyList& keys);
// The same with only the name and extension keys taking part (the walk).
bool WalksBefore(std::string_view a, std::string_view b, const SortKeyList& keys);

// Stable: entries that tie keep their enumeration order. An empty key list
// leaves the order as it is.
void SortEntries(std::vector<EngineEntry>& entries, const SortKeyList& keys);
void SortWalkOrder(std::vector<std::string>& names, const SortKeyList& keys);
// Sorts the entries between each header and the next; headers stay put.
void SortListedEntries(EngineItemList& items, const SortKeyList& keys);

}  // namespace v2
