/*
 * Cuts a message text behind the first secret setting word found at a word start, so the value
 * after that word never reaches a message.
 */
#include "settings/secret_settings.h"

#include "platform/text.h"

namespace v2 {

std::string WithSecretsHidden(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the text start and positions after a blank, tab, ";" or double quote are tried, so
    // "XIDK" does not match.
    if (i > 0 && std::string_view(" \t;\"").find(text[i - 1]) == std::string_view::npos) continue;
    for (const std::string_view word : kSecretSettingWords)
      if (StartsWithNoCase(text.substr(i), word))
        return std::string(text.substr(0, i + word.size())) + " (value not shown)";
  }
  return std::string(text);
}

}  // namespace v2
