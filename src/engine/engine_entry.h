#pragma once
// One file or directory as the engine lists and compares it.

#include <cstdint>
#include <string>

#include "engine/file_attributes.h"

namespace v2 {

struct EngineEntry {
  std::string name;  // long name, or the 8.3 name under /AN where there is one
  std::uint64_t size = 0;
  std::uint32_t attributes = 0;
  std::uint16_t date = 0;  // DOS date
  std::uint16_t time = 0;  // DOS time

  bool IsDirectory() const { return (attributes & kAttrDirectory) != 0; }
  bool IsDotDir() const { return name == "." || name == ".."; }
};

// Bit 64 is the engine's own mark; it never comes from the disk.
inline constexpr std::uint32_t kAttrEngineMark = 64;

// The time of day without its seconds, as filters and the listing order see it.
inline std::uint16_t TimeWithoutSeconds(std::uint16_t dosTime) { return dosTime & ~std::uint16_t{0x1F}; }

}  // namespace v2
