/*
 * Keeps exclude specs as bare name parts. It also supplies the fallback reader for /E arguments
 * that name a list file; that reader reports the file as unavailable and fails.
 */
#include "engine/exclude_list.h"

#include "platform/text.h"
#include "services/reporter.h"

namespace v2 {

bool ExcludeList::Add(std::string_view spec) {
  // Strips up to the last colon first, then up to the last backslash; a spec ending in a backslash
  // leaves nothing and is not kept.
  if (const std::size_t colon = spec.rfind(':'); colon != std::string_view::npos) spec.remove_prefix(colon + 1);
  if (const std::size_t slash = spec.rfind('\\'); slash != std::string_view::npos) spec.remove_prefix(slash + 1);
  if (spec.empty()) return false;
  specs_.emplace_back(spec);
  if (spec.find_first_of("*?") != std::string_view::npos) wildcards_ = true;
  return true;
}

void ExcludeList::Clear() {
  specs_.clear();
  wildcards_ = false;
}

bool LooksLikeFileReference(std::string_view text) {
  const std::size_t start = SkipBlanks(text, 0);
  if (start < text.size() && text[start] == '<') return true;
  // A quoted reference needs at least two characters: the quote, then "<".
  return start + 1 < text.size() && text[start] == '"' && text[start + 1] == '<';
}

int UnavailableExcludeListReader::Read(std::string_view text, std::vector<std::string>&) {
  if (!LooksLikeFileReference(text)) return 0;
  reporter_.Report(Reporter::kTaggedFile, "Exclude List File not available: %s", std::string(text).c_str());
  return -1;
}

}  // namespace v2
