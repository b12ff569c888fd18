/*
 * Derives a single FileAction from the run's options and counts. It maps that action to the item
 * flag that marks items for it, counts the files, directories and bytes it would touch, and names
 * it for confirmation texts.
 */
#include "engine/action_selection.h"

namespace v2 {

FileAction PendingAction(const EngineOptions& o, const EngineCounters& listed, bool cancelled) {
  // Copy comes before delete, and both together mean a move. Directories count toward copy and
  // delete only with subdirectories on, while a change of attributes takes anything listed.
  if (!o.fileManager || o.totalsOnly || cancelled) return FileAction::kNone;
  const bool anything = listed.filesListed > 0 || (listed.directoriesListed > 0 && o.subdirectories);
  if (o.copy && anything) return o.deleteFiles ? FileAction::kMove : FileAction::kCopy;
  if (o.deleteFiles && anything) return FileAction::kDelete;
  if (o.changeAttributes && listed.AnythingListed()) return FileAction::kChangeAttributes;
  return FileAction::kNone;
}

std::uint32_t ActionItemFlag(FileAction action) {
  switch (action) {
    case FileAction::kCopy:
    // A move selects items by their copy mark.
    case FileAction::kMove: return kItemCopy;
    case FileAction::kDelete: return kItemDelete;
    case FileAction::kChangeAttributes: return kItemChangeAttributes;
    case FileAction::kNone: break;
  }
  return 0;
}

ActionSelection SelectionFor(const EngineItemList& items, FileAction action) {
  ActionSelection selection;
  for (const EngineItem& item : items.Items()) {
    if (!TouchedBy(item, action)) continue;
    if (item.entry.IsDirectory()) {
      ++selection.directories;
    } else {
      ++selection.files;
      // Only files add bytes; directories are counted without a size.
      selection.bytes += item.entry.size;
    }
  }
  return selection;
}

const char* ActionVerb(FileAction action) {
  switch (action) {
    case FileAction::kMove: return "Move";
    case FileAction::kDelete: return "Delete";
    case FileAction::kChangeAttributes: return "Change the attributes of";
    case FileAction::kCopy:
    case FileAction::kNone: break;
  }
  // kNone falls through to "Copy" as well.
  return "Copy";
}

}  // namespace v2
