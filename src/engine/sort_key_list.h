#pragma once
// The engine's sort order: up to six signed keys, the first slot deciding
// first; a negative key reverses its order, 0 marks an empty slot.

#include <array>
#include <cstdint>
#include <string_view>

namespace v2 {

class SortKeyList {
 public:
  static constexpr int kSlots = 6;
  enum Key : std::int8_t {
    kGroup = 1,      // G: directories first
    kHsr = 2,        // H: items with special attributes first
    kName = 3,       // N
    kExtension = 4,  // E
    kDate = 5,       // D: the date only, not the time of day
    kSize = 6,       // S
  };

  // The key an upper- or lower-case letter names (G H N E D S); 0 for any other.
  static int KeyOfLetter(char letter);

  // The list that a sort order text gives: each key letter adds its key, a
  // "-" just before it reverses it, anything else is skipped; only the first
  // 25 characters count.
  static SortKeyList FromText(std::string_view text);

  void Clear() { slots_.fill(0); }
  // Adds a signed key; an earlier entry of the same key (either sign) goes
  // first, so a key is held once and takes the last free place.
  void Add(int key);

  int operator[](int slot) const { return slots_[slot]; }
  bool Empty() const { return slots_[0] == 0; }
  int Count() const;
  // Whether the key is held in either direction.
  bool Holds(int key) const;

  bool operator==(const SortKeyList&) const = default;

 private:
  // A seventh slot stays 0 behind the six, so a walk stops there.
  std::array<std::int8_t, kSlots + 1> slots_{};
};

}  // namespace v2
