/*
 * Turns listed entries into listing text: comma-grouped or K/M/G/T-scaled sizes, the bracketed
 * attribute column, DOS-packed dates and times, and whole lines. Line writes either a bare line or
 * columns in the order ColumnOrder gives, filling each through NameText, SizeText, AttributeText
 * and the date and time texts. Every choice is read from the held EngineOptions at the time of the
 * call.
 */
#include "engine/listing_format.h"

#include <cstdlib>

#include "platform/text.h"

namespace v2 {

namespace {

// One letter per bit, in the same order; there is no D, since a directory shows as the "<DIR> "
// prefix instead.
constexpr char kAttributeLetters[] = "RHSATPLCOIE";
constexpr std::uint32_t kAttributeBits[] = {kAttrReadOnly,  kAttrHidden,     kAttrSystem,       kAttrArchive,
                                            kAttrTemporary, kAttrSparse,     kAttrReparsePoint, kAttrCompressed,
                                            kAttrOffline,   kAttrNotIndexed, kAttrEncrypted};

char ColumnOfKey(int key) {
  // Descending sort keys are stored negated, hence std::abs. Name and extension both map to the
  // name column; any other key gives 0, which ColumnOrder skips.
  switch (std::abs(key)) {
    case SortKeyList::kName:
    case SortKeyList::kExtension: return 'N';
    case SortKeyList::kSize: return 'S';
    case SortKeyList::kHsr: return 'H';
    case SortKeyList::kDate: return 'D';
    default: return 0;
  }
}

}  // namespace

std::string GroupedNumber(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma precedes digit i when the digits from i onward number a multiple of three: "1234567"
    // gets them before i = 1 and i = 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string ScaledSize(std::uint64_t value) {
  if (value < 1000) return std::to_string(value);
  static constexpr struct {
    std::uint64_t unit;
    char letter;
  } kUnits[] = {{1000000000000ull, 'T'}, {1000000000ull, 'G'}, {1000000ull, 'M'}, {1000ull, 'K'}};
  for (const auto& u : kUnits) {
    if (value < u.unit) continue;
    // Three truncated decimals of the largest unit reached: 1536 gives 1 and 536, so "1.536K";
    // 1234567890 gives "1.234G".
    const std::uint64_t thousandths = (value % u.unit) / (u.unit / 1000);
    return Format("%s.%03u%c", GroupedNumber(value / u.unit).c_str(), unsigned(thousandths), u.letter);
  }
  return std::to_string(value);
}

std::string AttributeText(std::uint32_t attributes) {
  std::string text = (attributes & kAttrDirectory) ? "<DIR> [" : "[";
  for (int i = 0; i < 11; ++i) text += (attributes & kAttributeBits[i]) ? kAttributeLetters[i] : '.';
  text += ']';
  return text;
}

std::string AttributeLetters(std::uint32_t attributes) {
  std::string text;
  for (int i = 0; i < 11; ++i)
    if (attributes & kAttributeBits[i]) text += kAttributeLetters[i];
  return text;
}

namespace {

// Every listed line carries a date and a time: written digit by digit, as
// printf costs more than the rest of the line.
void AppendDigits(std::string& out, unsigned value, int width) {
  // Writes exactly `width` digits, zero padded; higher digits that do not fit are dropped.
  char digits[8];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = char('0' + value % 10);
    value /= 10;
  }
  out.append(digits, std::size_t(width));
}

}  // namespace

std::string DateText(std::uint16_t dosDate, bool formatted) {
  // Zero would decode as month 0, day 0 of 1980, so it is written as zeros of the same width
  // instead.
  if (dosDate == 0) return formatted ? "00-00-00" : "00-00-0000";
  // 23150 = 45<<9 + 3<<5 + 14: year 1980+45, month 3, day 14, written "03-14-2025", or "03-14-25"
  // when formatted.
  const unsigned year = 1980u + (dosDate >> 9), month = (dosDate >> 5) & 0x0Fu, day = dosDate & 0x1Fu;
  std::string text;
  AppendDigits(text, month, 2);
  text += '-';
  AppendDigits(text, day, 2);
  text += '-';
  AppendDigits(text, formatted ? year % 100 : year, formatted ? 2 : 4);
  return text;
}

std::string TimeText(std::uint16_t dosTime, bool formatted) {
  // 28079 = 13<<11 + 45<<5 + 15; seconds are stored halved, so this is "13:45:30".
  const unsigned hour = dosTime >> 11, minute = (dosTime >> 5) & 0x3Fu, second = (dosTime & 0x1Fu) * 2;
  std::string text;
  AppendDigits(text, hour, 2);
  text += ':';
  AppendDigits(text, minute, 2);
  if (!formatted) {
    text += ':';
    AppendDigits(text, second, 2);
  }
  return text;
}

std::string ListingFormat::ColumnOrder() const {
  std::string order;
  const auto add = [&](char column) {
    if (column == 0 || order.find(column) != std::string::npos) return;
    // A narrow listing has no attribute or date column, so its default order is "NS".
    if ((column == 'H' || column == 'D') && !options_.wideListing) return;
    order += column;
  };
  // Sort keys lead in slot order up to the first empty slot, then the rest follow in default
  // order: wide with keys Date, Name gives "DNSH".
  if (options_.lineTracksOrder)
    for (int slot = 0; slot < SortKeyList::kSlots && options_.sortKeys[slot] != 0; ++slot)
      add(ColumnOfKey(options_.sortKeys[slot]));
  for (char column : {'N', 'S', 'H', 'D'}) add(column);
  return order;
}

std::string ListingFormat::NameText(const EngineEntry& entry, std::string_view directory) const {
  std::string name;
  // A file's name gets its directory prefix, which already ends in a backslash; directories and
  // name-only lines do not.
  if (entry.IsDirectory() || options_.nameOnly) {
    name = entry.name;
  } else {
    name.reserve(directory.size() + entry.name.size());
    name.append(directory).append(entry.name);
  }
  if (options_.lowerCase)
    for (char& c : name) c = ToLowerAscii(c);
  return name;
}

std::string ListingFormat::SizeText(const EngineEntry& entry) const {
  const std::string size = options_.formattedSizes ? ScaledSize(entry.size) : GroupedNumber(entry.size);
  // . and .. keep the plain size; only other directories get "TS=".
  return (entry.IsDirectory() && options_.subdirTotals && !entry.IsDotDir()) ? "TS=" + size : size;
}

std::string ListingFormat::Line(const EngineEntry& entry, std::string_view directory) const {
  const auto dateTime = [&] {
    return DateText(entry.date, options_.formattedListing) + ' ' + TimeText(entry.time, options_.formattedListing);
  };
  std::string line;
  if (options_.bareMode != 0) {
    if (options_.percentBatch) line += "\"%1\" ";
    line += NameText(entry, directory);
    if (options_.percentBatch) line += " \"%2\" \"%3\" \"%4\"";
    if (options_.bareMode == 3)
      line += ' ' + SizeText(entry) + ' ' + AttributeText(entry.attributes) + ' ' + dateTime();
    return line;
  }
  const std::string order = ColumnOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Four blanks after the first column, three after each later one.
    if (i == 1)
      line += "    ";
    else if (i > 1)
      line += "   ";
    switch (order[i]) {
      case 'N': line += NameText(entry, directory); break;
      case 'S': line += SizeText(entry); break;
      case 'H': line += AttributeText(entry.attributes); break;
      case 'D': line += dateTime(); break;
    }
  }
  return line;
}

}  // namespace v2
