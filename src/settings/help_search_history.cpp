/*
 * Keeps the help search texts in a list, oldest first, with an iterator current_ that the arrow
 * keys move. Add, Remove and the current-setting methods keep current_ either on a live entry or
 * at end(), because a list iterator to an erased node must not be used afterwards. WriteSection
 * writes one SRCH= line per entry, and ParseCommands hands each read-back line to Add, so the
 * entries come back in the same order.
 */
#include "settings/help_search_history.h"

#include <algorithm>

#include "platform/text.h"
#include "settings/command_words.h"
#include "settings/parse_token.h"

namespace v2 {

namespace {

constexpr std::string_view kWord = "SRCH";
constexpr std::string_view kLinePrefix = "SRCH=";
// A written SRCH line must come back whole: the settings reader takes lines
// of kCommandCapacity - 1 characters.
constexpr std::size_t kTextChars = kCommandCapacity - 1 - kLinePrefix.size();

}  // namespace

void HelpSearchHistory::Add(std::string_view text) {
  text = text.substr(0, text.find_first_of("\r\n"));
  if (text.empty()) return;
  std::string entry(text);
  // The cut keeps 8190 characters (8196 - 1 - 5 for "SRCH="), so the written line fits what the
  // reader takes.
  CutToChars(entry, kTextChars);

  const auto known =
      std::find_if(entries_.begin(), entries_.end(), [&](const std::string& e) { return EqualsNoCase(e, entry); });
  bool wasCurrent = false;
  if (known != entries_.end()) {
    // A repeat that was current stays current at its new place. current_ is parked at end() before
    // the erase so it never points at a freed node.
    wasCurrent = known == current_;
    if (wasCurrent) current_ = entries_.end();
    entries_.erase(known);
  } else if (entries_.size() >= kCapacity) {
    // Dropping the oldest entry clears current_ if current_ stood on it.
    if (current_ == entries_.begin()) current_ = entries_.end();
    entries_.pop_front();
  }
  entries_.push_back(std::move(entry));
  if (wasCurrent) current_ = std::prev(entries_.end());
}

void HelpSearchHistory::Remove(const std::vector<std::size_t>& positions) {
  std::size_t at = 0;
  for (auto it = entries_.begin(); it != entries_.end(); ++at) {
    // Positions refer to the list as it was on entry, because at counts every visited entry,
    // removed or not. For example, {0, 1} removes the two oldest entries.
    if (std::find(positions.begin(), positions.end(), at) == positions.end()) {
      ++it;
      continue;
    }
    if (it == current_) current_ = entries_.end();
    it = entries_.erase(it);
  }
}

void HelpSearchHistory::MakeNewestCurrent() {
  current_ = entries_.empty() ? entries_.end() : std::prev(entries_.end());
}

void HelpSearchHistory::MakeCurrent(std::string_view text) {
  MakeNewestCurrent();
  // The loop does not stop at a match, so a later matching entry wins.
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (EqualsNoCase(*it, text)) current_ = it;
}

const std::string* HelpSearchHistory::Step(int direction) {
  if (!HasCurrent()) return nullptr;
  if (direction < 0) {
    if (current_ == entries_.begin()) return nullptr;
    --current_;
  } else {
    if (std::next(current_) == entries_.end()) return nullptr;
    ++current_;
  }
  return &*current_;
}

void HelpSearchHistory::WriteSection(std::string& out) const {
  out += "[HELP]\n";
  for (const std::string& entry : entries_) {
    out += kLinePrefix;
    out += entry;
    out += "\n";
  }
  out += "\n";
}

int HelpSearchHistory::ParseCommands(std::string_view line, std::size_t& pos) {
  pos = SkipSeparators(line, pos);
  if (!StartsWithNoCase(line.substr(pos), kWord)) return kNothing;
  // Everything after SRCH and an optional "=" is the text, including any "//". This is why pos
  // then jumps to the line end.
  Add(line.substr(SkipMark(line, pos + kWord.size(), '=')));
  pos = line.size();
  return kRecognised;
}

}  // namespace v2
