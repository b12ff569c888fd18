/*
 * Resets the options between runs and answers two questions about them: whether any filter narrows
 * the listing and whether stored attribute bits must be read.
 */
#include "engine/engine_options.h"

namespace v2 {

void EngineOptions::ResetForRun(std::string_view sortOrderText) {
  // Saved first, because the assignment would otherwise restore its default of true.
  const bool keepLineTracksOrder = lineTracksOrder;
  *this = EngineOptions{};
  lineTracksOrder = keepLineTracksOrder;
  sortKeys = SortKeyList::FromText(sortOrderText);
}

bool EngineOptions::AnyFilter() const {
  // Compares against a default-constructed instance, so the "no filter" bounds stay tied to the
  // member initializers.
  const EngineOptions defaults;
  return sinceDate != defaults.sinceDate || upToDate != defaults.upToDate || sinceTime != defaults.sinceTime ||
         upToTime != defaults.upToTime || minSize != defaults.minSize || maxSize != defaults.maxSize ||
         mustHaveAny != 0 || mustHaveAll != 0 || mustNotHaveAny != 0 || mustNotHaveAll != 0 || !excludes.Empty();
}

bool EngineOptions::ConsultsStoredAttributes() const {
  // Bare mode 3 and the non-bare wide listing both show attributes.
  const bool shown = bareMode == 3 || (bareMode == 0 && wideListing);
  const bool filtered = (mustHaveAny | mustHaveAll | mustNotHaveAny | mustNotHaveAll) != 0;
  return shown || filtered || copy || deleteFiles || changeAttributes || resetArchive ||
         sortKeys.Holds(SortKeyList::kHsr);
}

}  // namespace v2
