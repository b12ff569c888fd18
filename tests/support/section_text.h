#pragma once
// Reads written section text back through an owner's section handler, line
// by line, as the settings file reader hands it over.

#include <string_view>

#include "settings/section_owner.h"

namespace v2::test {

inline void FeedSection(SectionOwner& owner, std::string_view text) {
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::size_t pos = 0;
    owner.HandleSection(text.substr(0, nl), pos);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
}

}  // namespace v2::test
