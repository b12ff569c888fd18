/*
 * Shortens a text at its middle until a caller's measure fits it into a width.
 */
#include "frontend/text_fit.h"

#include "platform/text.h"
#include "settings/parse_token.h"

namespace v2 {

bool ShortenToFit(std::string& text, int width, const std::function<int(std::string_view)>& measure) {
  CutToChars(text, kPathCapacity - 1);
  bool shortened = false;
  while (measure(text) > width) {
    const std::size_t length = CharCount(text);
    if (length / 2 < 5) break;  // half the length less one is below 4
    // With 20 characters, characters 8 to 12 become "...", leaving 18; each pass drops two.
    const std::size_t from = BytesOfChars(text, length / 2 - 2);
    const std::size_t to = BytesOfChars(text, length / 2 + 3);
    text.replace(from, to - from, "...");
    shortened = true;
  }
  return shortened;
}

}  // namespace v2
