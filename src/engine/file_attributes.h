#pragma once
// File attribute bits as the engine sees them (the Windows values), and the
// letters that name them in options and listings.

#include <cstdint>

#include "platform/file_attributes.h"  // the values themselves

namespace v2 {

// The bit an upper-case attribute letter (R H S D A T P L C O I E) names; 0 for any other.
constexpr std::uint32_t AttributeOfLetter(char letter) {
  switch (letter) {
    case 'R': return kAttrReadOnly;
    case 'H': return kAttrHidden;
    case 'S': return kAttrSystem;
    case 'D': return kAttrDirectory;
    case 'A': return kAttrArchive;
    case 'T': return kAttrTemporary;
    case 'P': return kAttrSparse;
    case 'L': return kAttrReparsePoint;
    case 'C': return kAttrCompressed;
    case 'O': return kAttrOffline;
    case 'I': return kAttrNotIndexed;
    case 'E': return kAttrEncrypted;
    default: return 0;
  }
}

}  // namespace v2
