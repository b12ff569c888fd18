/*
 * Maps sort order letters to keys and keeps a list of at most six signed keys, holding each key
 * only once, in either direction.
 */
#include "engine/sort_key_list.h"

#include <cstdlib>

#include "platform/text.h"

namespace v2 {

int SortKeyList::KeyOfLetter(char letter) {
  switch (ToUpperAscii(letter)) {
    case 'G': return kGroup;
    case 'H': return kHsr;
    case 'N': return kName;
    case 'E': return kExtension;
    case 'D': return kDate;
    case 'S': return kSize;
    default: return 0;
  }
}

SortKeyList SortKeyList::FromText(std::string_view text) {
  constexpr std::size_t kReadChars = 25;
  // Only the first 25 characters are read; BytesOfChars turns that character count into a byte
  // length.
  text = text.substr(0, BytesOfChars(text, kReadChars));
  SortKeyList list;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int key = KeyOfLetter(text[i]);
    // Only the char right before a letter sets its sign: "-D" gives -kDate, while "- D" gives
    // kDate.
    if (key != 0) list.Add(i > 0 && text[i - 1] == '-' ? -key : key);
  }
  return list;
}

void SortKeyList::Add(int key) {
  if (key == 0) return;
  int slot = 0;
  while (slot < kSlots && slots_[slot] != 0 && std::abs(slots_[slot]) != std::abs(key)) ++slot;
  // An earlier entry of the same key is removed by shifting the later slots down; the zero seventh
  // slot fills the gap at the end.
  if (slot < kSlots && slots_[slot] != 0) {
    for (int k = slot; k < kSlots; ++k) slots_[k] = slots_[k + 1];
  }
  const int free = Count();
  if (free < kSlots) slots_[free] = static_cast<std::int8_t>(key);
}

int SortKeyList::Count() const {
  int n = 0;
  while (n < kSlots && slots_[n] != 0) ++n;
  return n;
}

bool SortKeyList::Holds(int key) const {
  for (int i = 0; i < kSlots && slots_[i] != 0; ++i)
    if (std::abs(slots_[i]) == std::abs(key)) return true;
  return false;
}

}  // namespace v2
