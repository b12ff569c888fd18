/*
 * Splits a front end's argument list into the session options, the front end's own options and the
 * command text. PlaceSession then turns the kept --home and --drives values into a session setup.
 * A repeated option replaces the earlier value.
 */
#include "session/front_end_arguments.h"

#include "platform/drive_table.h"

namespace v2 {

std::optional<FrontEndArguments> FrontEndArguments::Parse(const std::vector<std::string>& args,
                                                          const std::function<bool(const std::string&)>& own,
                                                          std::string* why, bool unknownStartsText) {
  FrontEndArguments parsed;
  std::size_t i = 0;
  // Takes the value of an option given as "--name VALUE" or "--name=VALUE".
  auto value = [&](const std::string& arg, const std::string& name, std::optional<std::string>& into) {
    if (arg == name) {
      // In the separate form, a missing or empty next word is misuse, and i is moved onto the
      // value so the loop skips it. For example, {"--home", "/opt/v", "list"} sets home and
      // resumes at "list".
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      into = args[++i];
    } else {
      into = arg.substr(name.size() + 1);
      if (into->empty()) return false;
    }
    return true;
  };
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    // A lone "-" or a word without a leading '-' ends the options without being used up, so it
    // becomes the first command word.
    if (arg.size() < 2 || arg[0] != '-') break;  // command text starts here
    if (arg == "--home" || arg.starts_with("--home=")) {
      if (!value(arg, "--home", parsed.home)) {
        *why = "--home needs a directory";
        return std::nullopt;
      }
    } else if (arg == "--drives" || arg.starts_with("--drives=")) {
      if (!value(arg, "--drives", parsed.drives)) {
        *why = "--drives needs a drive map such as \"C=/srv/data;E=/mnt/backup\"";
        return std::nullopt;
      }
    } else if (!own || !own(arg)) {
      // The break leaves i on the unknown word, so the second loop starts the command text with
      // it.
      if (unknownStartsText) break;
      *why = "unknown option: " + arg;
      return std::nullopt;
    }
  }
  for (; i < args.size(); ++i) {
    if (!parsed.commandText.empty()) parsed.commandText += ' ';
    parsed.commandText += args[i];
    parsed.words.push_back(args[i]);
  }
  return parsed;
}

bool FrontEndArguments::PlaceSession(Vellory2Session::Setup& setup, std::string* why) const {
  setup.home = home;
  if (!drives) return true;
  std::string reason;
  setup.drives = DriveTable::Parse(*drives, &reason);
  if (!setup.drives) *why = "bad --drives map: " + reason;
  return setup.drives.has_value();
}

}  // namespace v2
