#pragma once
// Settings whose values may hold passwords: the keys typed into the reset
// program (a login and its password) and that program's command line (a
// password option). A message about a bad text names such a setting and
// never shows its value: messages go to stderr, which cron lines append to
// logs, and into message boxes.

#include <array>
#include <string>
#include <string_view>

namespace v2 {

inline constexpr std::array<std::string_view, 2> kSecretSettingWords = {"IDK", "IDC"};

// The text with the value of a secret setting in it left out: such a word
// (any case, at the start of the text or after a blank, ";" or double
// quote) takes the rest of the line as its value, so the text is cut behind
// the word and " (value not shown)" put in its place. Any other text stays.
std::string WithSecretsHidden(std::string_view text);

}  // namespace v2
