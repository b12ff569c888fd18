#include "settings/view_options.h"

#include <algorithm>
#include <iterator>

#include "platform/text.h"
#include "settings/command_words.h"

namespace v2 {

namespace {

// An optional "=" directly after the word, and the blanks after it.
std::size_t SkipEquals(std::string_view line, std::size_t pos) {
  if (pos < line.size() && line[pos] == '=') ++pos;
  return SkipBlanks(line, pos);
}

}  // namespace

void ViewOptions::SetDisplayModeBits(int mode) {
  if (!(mode & (kCheckBoxes | kHilighted))) mode |= kCheckBoxes | kHilighted;
  displayMode_ = mode;
}

void ViewOptions::SetSortOrder(std::string_view order) {
  sortOrder_ = std::string(order);
  CutToChars(sortOrder_, kSortOrderCapacity);
}

void ViewOptions::WriteSection(std::string& out) const {
  out += "[OPTIONS]\n";
  out += statusBar_ ? "SD\n" : "SDO\n";
  out += autoDisplay_ ? "ADR\n" : "ADRO\n";
  out += beep_ ? "BUI\n" : "BUIO\n";
  out += "SORTORDER=" + sortOrder_ + "\n";
  out += "DISPLAYMODE=";
  const int style = displayMode_ & (kCheckBoxes | kHilighted);
  out += style == kCheckBoxes ? "CHECKBOXES" : style == kHilighted ? "HILIGHTED" : "CHECKBOXES+HILIGHTED";
  if (displayMode_ & kColor) out += "+COLOR";
  if (displayMode_ & kBitmaps) out += "+BITMAPS";
  out += "\n\n";
}

// The words in the only order they are taken; COLOR may stand first or after
// the selection style. A repeated COLOR sets its bit once.
std::size_t ViewOptions::ParseDisplayMode(std::string_view line, std::size_t pos) {
  static constexpr struct {
    std::string_view word;
    int bit;
  } kWords[] = {{"COLOR", kColor},
                {"CHECKBOXES", kCheckBoxes},
                {"HILIGHTED", kHilighted},
                {"COLOR", kColor},
                {"BITMAPS", kBitmaps}};
  pos = SkipEquals(line, pos);
  int mode = 0;
  for (const auto& w : kWords) {
    if (!StartsWithNoCase(line.substr(pos), w.word)) continue;
    mode |= w.bit;
    pos = SkipMark(line, pos + w.word.size(), '+');
  }
  SetDisplayModeBits(mode);
  return pos;
}

// The rest of the line, up to its line end, is the sort order. Blanks before
// it mean nothing to the sort keys and are dropped with or without "=", so
// that the file written back reads back the same.
std::size_t ViewOptions::ParseSortOrder(std::string_view line, std::size_t pos) {
  pos = SkipEquals(line, pos);
  std::string_view value = line.substr(pos);
  value = value.substr(0, value.find_first_of("\r\n"));
  SetSortOrder(value);
  return line.size();
}

int ViewOptions::ParseCommands(std::string_view line, std::size_t& pos) {
  // Longer forms first: each is a prefix match without a look at what follows.
  enum class Command { Comment, Separator, AdrOff, AdrOn, BuiOff, BuiOn, SdOff, SdOn, SortOrder, DisplayMode, Exit };
  static constexpr struct {
    std::string_view word;
    Command command;
  } kCommands[] = {
      {"//", Command::Comment},          {";", Command::Separator},
      {"ADRO", Command::AdrOff},         {"ADR", Command::AdrOn},
      {"BUIO", Command::BuiOff},         {"BUI", Command::BuiOn},
      {"SDO", Command::SdOff},           {"SD", Command::SdOn},
      {"SORTORDER", Command::SortOrder}, {"DISPLAYMODE", Command::DisplayMode},
      {"EXIT", Command::Exit},           {"QUIT", Command::Exit},
  };

  int result = kNothing;
  for (;;) {
    pos = SkipBlanks(line, pos);
    const std::string_view rest = line.substr(pos);
    const auto* match = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [&](const auto& c) { return StartsWithNoCase(rest, c.word); });
    if (match == std::end(kCommands)) return result;
    std::size_t next = pos + match->word.size();
    switch (match->command) {
      case Command::Comment: next = line.size(); break;
      case Command::Separator: break;
      case Command::AdrOff: autoDisplay_ = false; break;
      case Command::AdrOn: autoDisplay_ = true; break;
      case Command::BuiOff: beep_ = false; break;
      case Command::BuiOn: beep_ = true; break;
      case Command::SdOff: statusBar_ = false; break;
      case Command::SdOn: statusBar_ = true; break;
      case Command::SortOrder: next = ParseSortOrder(line, next); break;
      case Command::DisplayMode: next = ParseDisplayMode(line, next); break;
      case Command::Exit: pos = next; return kExit;
    }
    pos = next;
    if (match->command != Command::Comment && match->command != Command::Separator) result = kRecognised;
  }
}

}  // namespace v2
