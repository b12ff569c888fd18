#pragma once
// The texts of a listing: numbers, sizes, attributes, dates and whole lines.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine_entry.h"
#include "engine/engine_options.h"

namespace v2 {

// 1234567 -> "1,234,567".
std::string GroupedNumber(std::uint64_t value);
// Below 1000 the number; else three truncated decimals of K, M, G or T ("1.536K").
std::string ScaledSize(std::uint64_t value);
// "<DIR> " for a directory, then "[RHSATPLCOIE]" with "." for a missing letter.
std::string AttributeText(std::uint32_t attributes);
// The attribute letters that are set, for the settings list ("RHS").
std::string AttributeLetters(std::uint32_t attributes);
// "mm-dd-yyyy hh:mm:ss", or "mm-dd-yy hh:mm" when formatted.
std::string DateText(std::uint16_t dosDate, bool formatted);
std::string TimeText(std::uint16_t dosTime, bool formatted);

// Columns and bare lines of listed entries, by the run's options.
class ListingFormat {
 public:
  explicit ListingFormat(const EngineOptions& options) : options_(options) {}

  // The listing line of an entry found in `directory` ("C:\DATA\", ending in "\").
  std::string Line(const EngineEntry& entry, std::string_view directory) const;
  // The size column of an entry.
  std::string SizeText(const EngineEntry& entry) const;
  // The column keys in the order they are written ("NSHD" by default).
  std::string ColumnOrder() const;

 private:
  std::string NameText(const EngineEntry& entry, std::string_view directory) const;

  const EngineOptions& options_;
};

}  // namespace v2
