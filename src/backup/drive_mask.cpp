#include "backup/drive_mask.h"

#include "platform/text.h"

namespace v2 {

// Positions count characters: a mask read from a file is kept verbatim.
bool MaskAllows(std::string_view mask, char letter) {
  const char up = ToUpperAscii(letter);
  if (up < 'A' || up > 'Z') return false;
  const std::size_t at = BytesOfChars(mask, static_cast<std::size_t>(up - 'A'));
  return at < mask.size() && ToUpperAscii(mask[at]) == up;
}

std::string FullMask(std::string_view mask) {
  std::string full(mask);
  CutToChars(full, kMaskLength);
  for (std::size_t n = CharCount(full); n < kMaskLength; ++n) full.push_back('-');
  return full;
}

}  // namespace v2
