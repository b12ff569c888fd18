#pragma once
// One file or directory as the engine lists and compares it.

#include <cstdint>
#include <ctime>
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

// What an entry is; one never stands in for another of a different kind.
enum class EntryKind : std::uint8_t { kFile, kDirectory, kLink };

inline EntryKind KindOf(const EngineEntry& e) {
  if (e.attributes & kAttrReparsePoint) return EntryKind::kLink;  // never taken for what it points to
  return e.IsDirectory() ? EntryKind::kDirectory : EntryKind::kFile;
}

// An entry with its time to the nanosecond (the time its DOS date and time
// show), as the reference test compares it. Only while a directory is read:
// listed items keep the DOS date and time alone, which keeps them small.
struct TimedEntry {
  EngineEntry entry;
  struct timespec time {};
};

// Bit 64 is the engine's own mark; it never comes from the disk.
inline constexpr std::uint32_t kAttrEngineMark = 64;

// The time of day without its seconds, as filters and the listing order see it.
inline std::uint16_t TimeWithoutSeconds(std::uint16_t dosTime) { return dosTime & ~std::uint16_t{0x1F}; }

}  // namespace v2
