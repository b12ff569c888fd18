/*
 * Adapts a DirectoryEngine to the RunEngine interface. Parse fills args_ from a command line, List
 * runs the engine over those arguments, and Act performs the engine's action step on the items
 * that listing left. ClearLists empties both the engine's items and args_ so the next node starts
 * fresh. HasWork and ActsOnlyOnDrive inspect the listed items against the action the engine would
 * take next. Engine cancellation is reported as kCancelled, and every other result passes through
 * unchanged.
 */
#include "backup/quillon_run_engine.h"

#include "engine/action_selection.h"
#include "platform/text.h"

namespace v2 {

void QuillonRunEngine::ClearLists() {
  engine_.Items().Clear();
  args_ = {};
}

bool QuillonRunEngine::Parse(std::string_view commandLine) {
  // SplitCommandLine signals success with 0, and any other result makes Parse fail.
  return SplitCommandLine(reporter_, commandLine, modulePath_, args_) == 0;
}

int QuillonRunEngine::List() {
  const int code = engine_.Run(args_);
  // Only the engine's own cancel code is translated; error and success codes are returned as the
  // engine gave them.
  return code == kEngineCancelled ? kCancelled : code;
}

bool QuillonRunEngine::HasWork() const {
  const FileAction action = PendingAction(engine_.Options(), engine_.Counters(), engine_.Cancelled());
  // The user may have unselected everything.
  for (const EngineItem& item : engine_.Items().Items())
    if (TouchedBy(item, action)) return true;
  return false;
}

// Also true when no item is touched. A touched item whose source path has fewer than two
// characters or no ':' second is counted as off the drive. Letters compare case-insensitively, so
// "c:\x" matches 'C'.
bool QuillonRunEngine::ActsOnlyOnDrive(char letter) const {
  const FileAction action = PendingAction(engine_.Options(), engine_.Counters(), engine_.Cancelled());
  const EngineItemList& items = engine_.Items();
  for (const EngineItem& item : items.Items()) {
    if (!TouchedBy(item, action)) continue;
    const std::string path = items.SourcePath(item);
    if (path.size() < 2 || path[1] != ':' || ToUpperAscii(path[0]) != ToUpperAscii(letter)) return false;
  }
  return true;
}

int QuillonRunEngine::Act() {
  const int code = engine_.ActionStep();
  return code == kEngineCancelled ? kCancelled : code;
}

RunEngineCounts QuillonRunEngine::Counts() const {
  const EngineCounters& c = engine_.Counters();
  RunEngineCounts counts;
  counts.filesListed = c.filesListed;
  counts.filesCompared = c.filesCompared;
  counts.bytesListed = c.bytesListed;
  counts.directoriesCreated = c.directoriesCreated;
  counts.filesCopied = c.filesCopied;
  counts.bytesCopied = c.bytesCopied;
  counts.directoriesRemoved = c.directoriesRemoved;
  counts.filesDeleted = c.filesDeleted;
  counts.bytesDeleted = c.bytesDeleted;
  // These two counts are the sizes of the engine's note lists, not counters.
  counts.newerInBackup = engine_.Notes().newerCopies.size();
  counts.excludedInBackup = engine_.Notes().excludedCopies.size();
  return counts;
}

}  // namespace v2
