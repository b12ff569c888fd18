/*
 * Sets and clears selection bits on the flags of a ViewList row by row, skipping rows the list no
 * longer holds, and counts them; CollectSelected copies the selected items of an engine list into
 * another together with their directory headers.
 */
#include "fileview/list_selection.h"

namespace v2 {

namespace {

template <typename Change>
void ForEachRow(ViewList& list, Change change) {
  for (std::size_t row = 0; row < list.Size(); ++row)
    if (list.Holds(row)) change(list.Flags(row), row);
}

}  // namespace

void UnselectAll(ViewList& list) {
  // Bit 2 survives so ReselectAll can bring the selection back.
  ForEachRow(list, [](std::uint32_t& f, std::size_t) { f &= ~std::uint32_t{kItemSelected | kViewMarked}; });
}

void FullUnselect(ViewList& list) {
  ForEachRow(list,
             [](std::uint32_t& f, std::size_t) { f &= ~std::uint32_t{kItemSelected | kItemSelected2 | kViewMarked}; });
}

void ReselectAll(ViewList& list) {
  ForEachRow(list, [](std::uint32_t& f, std::size_t) {
    // A row with either bit gets both, so a row that is only remembered is selected again.
    if (f & (kItemSelected | kItemSelected2)) f |= kItemSelected | kItemSelected2;
  });
}

void ToggleRow(ViewList& list, std::size_t row) {
  if (!list.Holds(row)) return;
  std::uint32_t& f = list.Flags(row);
  // Only bit 1 decides the direction; an unselected row with bit 2 left over gains bit 1 and keeps
  // bit 2.
  if (f & kItemSelected)
    f &= ~std::uint32_t{kItemSelected | kItemSelected2};
  else
    f |= kItemSelected | kItemSelected2;
}

void SelectDepth(ViewList& list, int depth) {
  FullUnselect(list);
  ForEachRow(list, [&](std::uint32_t& f, std::size_t row) {
    if (list.Depth(row) == depth) f |= kItemSelected | kItemSelected2;
  });
}

SelectionCounts CountSelection(const ViewList& list) {
  SelectionCounts counts;
  for (std::size_t row = 0; row < list.Size(); ++row) {
    if (!list.Holds(row)) continue;
    const std::uint32_t f = list.Flags(row);
    counts.selected += (f & kItemSelected) != 0;
    counts.remembered += (f & kItemSelected2) != 0;
  }
  return counts;
}

std::size_t CollectSelected(const EngineItemList& from, EngineItemList& to) {
  to.Clear();
  std::size_t count = 0;
  // Starting at UINT32_MAX makes the first copied item add its header; after that a header is
  // added each time the directory differs from the previous copied item's.
  std::uint32_t openDirectory = UINT32_MAX;
  for (const EngineItem& item : from.Items()) {
    // Headers, removed items and unselected items are skipped; only bit 1 counts here, not the
    // remembered bit 2.
    if (item.IsHeader() || (item.flags & kItemRemoved) || !(item.flags & kItemSelected)) continue;
    if (item.directory != openDirectory) {
      to.AddDirectory(from.DirectoryOf(item));
      openDirectory = item.directory;
    }
    to.AddEntry(item.entry, item.flags);
    ++count;
  }
  return count;
}

}  // namespace v2
