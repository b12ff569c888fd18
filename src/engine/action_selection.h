#pragma once
// Which listed items an action touches: the one answer for the action step,
// the run's "anything left to do?", and the confirmation texts of the front
// ends.

#include <cstdint>

#include "engine/engine_item_list.h"
#include "engine/engine_options.h"
#include "engine/run_summary.h"

namespace v2 {

enum class FileAction { kNone, kCopy, kMove, kDelete, kChangeAttributes };

// The operation the options ask for, given what the run listed; kNone when
// the step has nothing to do.
FileAction PendingAction(const EngineOptions& options, const EngineCounters& listed, bool cancelled);

// The item flag that marks an item for the action (a move goes by its copy mark).
std::uint32_t ActionItemFlag(FileAction action);

// Listed, not removed from the list, selected and marked with `flag`.
inline bool MarkedFor(const EngineItem& item, std::uint32_t flag) {
  return !item.IsHeader() && (item.flags & kItemRemoved) == 0 && item.Has(kItemSelected | flag);
}

// Whether the action step works on the item: marked for it, and not a "."
// or ".." entry (those are never copied, removed or changed).
inline bool TouchedBy(const EngineItem& item, FileAction action) {
  return action != FileAction::kNone && MarkedFor(item, ActionItemFlag(action)) && !item.entry.IsDotDir();
}

// What the action will touch.
struct ActionSelection {
  std::uint64_t files = 0;
  std::uint64_t directories = 0;
  std::uint64_t bytes = 0;  // of the files
  bool Empty() const { return files == 0 && directories == 0; }
};
ActionSelection SelectionFor(const EngineItemList& items, FileAction action);

// "Copy", "Move", "Delete" or "Change the attributes of".
const char* ActionVerb(FileAction action);

}  // namespace v2
