#pragma once
// The engine command lines a run handed to the engine, oldest first, at most
// 25; an entry may be permanent, which keeps it when room is needed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace v2 {

class CommandHistory {
 public:
  static constexpr std::size_t kCapacity = 25;

  struct Entry {
    std::string command;
    bool permanent = false;
  };

  // A command already held moves to the newest place with its permanent
  // flag; a new one (without its leading blanks) becomes the newest, the
  // oldest entry that is not permanent (or else the oldest) making room.
  void Record(std::string_view command, bool permanent = false);

  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace v2
