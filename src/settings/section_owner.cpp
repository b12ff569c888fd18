/*
 * Default section handler: a bracketed line turns active_ on only for the owner's own header, and
 * commands reach ParseCommands only while active_ is on.
 */
#include "settings/section_owner.h"

#include "platform/text.h"

namespace v2 {

int SectionOwner::HandleSection(std::string_view line, std::size_t& pos) {
  const std::size_t at = SkipBlanks(line, pos);
  if (at < line.size() && line[at] == '[') {
    const std::string_view name = HeaderName();
    // The name is matched as a case-insensitive prefix; any other header, "[]" included, turns the
    // section off.
    active_ = StartsWithNoCase(line.substr(at), name);
    if (active_) pos = SkipBlanks(line, at + name.size());
    return kNothing;
  }
  return active_ ? ParseCommands(line, pos) : kNothing;
}

}  // namespace v2
