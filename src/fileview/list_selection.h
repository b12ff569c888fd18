#pragma once
// Selecting the rows of a tree's list: bit 1 selected, bit 2 remembered (so
// that ReSelect All can restore what Unselect All cleared), bit 8 a
// provisional mark.

#include <cstddef>
#include <cstdint>

#include "engine/engine_item_list.h"
#include "fileview/view_list.h"

namespace v2 {

struct SelectionCounts {
  std::size_t selected = 0;
  std::size_t remembered = 0;
};

// Clears bits 1 and 8, keeping bit 2.
void UnselectAll(ViewList& list);
// Clears bits 1, 2 and 8.
void FullUnselect(ViewList& list);
// Bits 1 and 2 on every row that has either.
void ReselectAll(ViewList& list);
// A selected row loses bits 1 and 2, an unselected one gains them.
void ToggleRow(ViewList& list, std::size_t row);
// A full unselect, then every row at `depth` selected.
void SelectDepth(ViewList& list, int depth);
SelectionCounts CountSelection(const ViewList& list);

// Copies the selected items of `from`, in list order, with their flags and
// attributes and the headers of their directories, into `to` (emptied
// first). Returns the number of items copied.
std::size_t CollectSelected(const EngineItemList& from, EngineItemList& to);

}  // namespace v2
