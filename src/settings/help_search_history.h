#pragma once
// The help viewer's search history: the last 25 search texts, oldest first,
// with the entry the search box's arrow keys stand on. Owns the [HELP]
// section, so the settings file keeps the history whichever program writes it.

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "settings/section_owner.h"

namespace v2 {

class HelpSearchHistory : public SectionOwner {
 public:
  static constexpr std::size_t kCapacity = 25;

  // A text already held (in any letter case) moves to the end, as typed
  // now; a new one drops the oldest when the list is full. Only the first
  // line of `text` is kept (a line end would break the settings file); an
  // empty text adds nothing.
  void Add(std::string_view text);
  // Removes the entries at these positions (oldest first is 0).
  void Remove(const std::vector<std::size_t>& positions);

  std::vector<std::string> Entries() const { return {entries_.begin(), entries_.end()}; }
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::string& Newest() const { return entries_.back(); }

  // The arrow keys' entry; none until MakeNewestCurrent.
  bool HasCurrent() const { return current_ != entries_.end(); }
  void MakeNewestCurrent();
  // The entry that equals `text` in any case becomes current, else the newest.
  void MakeCurrent(std::string_view text);
  // Up (-1) takes the entry before the current one, Down (+1) the one after
  // it. Null, with nothing changed, when there is no current entry or it
  // stands at that end of the list.
  const std::string* Step(int direction);

  std::string_view HeaderName() const override { return "[HELP]"; }
  void WriteSection(std::string& out) const override;
  // SRCH[=]text: the rest of the line is the text. ";" and a "//" comment
  // may stand before it. 3 when a SRCH command was taken, else 0.
  int ParseCommands(std::string_view line, std::size_t& pos) override;

 private:
  std::list<std::string> entries_;
  std::list<std::string>::iterator current_ = entries_.end();
};

}  // namespace v2
