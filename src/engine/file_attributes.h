#pragma once
// File attribute bits as the engine sees them (the Windows values), and the
// letters that name them in options and listings.

#include <cstdint>

namespace v2 {

inline constexpr std::uint32_t kAttrReadOnly = 1;
inline constexpr std::uint32_t kAttrHidden = 2;
inline constexpr std::uint32_t kAttrSystem = 4;
inline constexpr std::uint32_t kAttrDirectory = 16;
inline constexpr std::uint32_t kAttrArchive = 32;
inline constexpr std::uint32_t kAttrTemporary = 256;
inline constexpr std::uint32_t kAttrSparse = 512;
inline constexpr std::uint32_t kAttrReparsePoint = 1024;
inline constexpr std::uint32_t kAttrCompressed = 2048;
inline constexpr std::uint32_t kAttrOffline = 4096;
inline constexpr std::uint32_t kAttrNotIndexed = 8192;
inline constexpr std::uint32_t kAttrEncrypted = 16384;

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
