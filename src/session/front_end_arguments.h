#pragma once
// The words every front end over the session takes before its command
// text: "--home DIR" and "--drives MAP" (or "--home=DIR"), the front end's
// own options, then "--" or the first word that is no option. The words
// after them are the command text, joined with single blanks.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/vellory2_session.h"

namespace v2 {

struct FrontEndArguments {
  std::optional<std::string> home;
  std::optional<std::string> drives;
  std::string commandText;
  // The same words one by one.
  std::vector<std::string> words;

  // Nothing, with the reason in `why`, when an option is misused. `own`
  // takes an option of the front end's own and returns false for a word it
  // does not know (none are known without it). Such a word is misuse, or
  // the first word of the command text when `unknownStartsText`.
  static std::optional<FrontEndArguments> Parse(const std::vector<std::string>& args,
                                                const std::function<bool(const std::string&)>& own, std::string* why,
                                                bool unknownStartsText = false);

  // Puts the program directory and the drive table given into `setup`.
  // False, with the reason in `why`, when the drive map is bad.
  bool PlaceSession(Vellory2Session::Setup& setup, std::string* why) const;
};

}  // namespace v2
