/*
 * Keeps the recent command lines in a vector, oldest first, so a repeated command moves to the end
 * rather than being held twice, and the capacity is enforced by evicting.
 */
#include "fileview/command_history.h"

#include <algorithm>

namespace v2 {

void CommandHistory::Record(std::string_view command, bool permanent) {
  const std::size_t start = command.find_first_not_of(" \t");
  // Leading spaces and tabs are dropped before comparing, so "  copy" and "copy" are one entry,
  // and an all-blank line becomes the empty command.
  command = start == std::string_view::npos ? std::string_view{} : command.substr(start);
  const auto held =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.command == command; });
  if (held != entries_.end()) {
    // A held entry keeps its own permanent flag, and the argument is ignored for it.
    Entry entry = std::move(*held);
    entries_.erase(held);
    entries_.push_back(std::move(entry));
    return;
  }
  if (entries_.size() >= kCapacity) {
    auto oldest = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.permanent; });
    // If every entry is permanent, the oldest one goes anyway.
    entries_.erase(oldest == entries_.end() ? entries_.begin() : oldest);
  }
  entries_.push_back({std::string(command), permanent});
}

}  // namespace v2
