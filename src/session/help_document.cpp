/*
 * Assembles the help text from the program information and help.txt's topics, putting the engine's
 * usage text in place of a placeholder line. The topic titles are found by scanning the same
 * topics text.
 */
#include "session/help_document.h"

#include "engine/engine_usage.h"

namespace v2 {

namespace {

// The line of help.txt that stands for the engine's option list.
constexpr std::string_view kEngineUsagePlace = "{EngineUsageText}\n";

std::string_view WithoutTrailingLineEnds(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string HelpDocument(std::string_view programInformation) {
  std::string text(WithoutTrailingLineEnds(programInformation));
  text += "\n\n\n";
  std::string_view topics = HelpTopicsText();
  // Only the first placeholder is replaced, and it must stand with its "\n". The usage text's
  // trailing line ends are cut and one "\n" put back, so the next topic starts on a new line.
  if (const std::size_t place = topics.find(kEngineUsagePlace); place != std::string_view::npos) {
    text += topics.substr(0, place);
    text += WithoutTrailingLineEnds(EngineUsageText());
    text += "\n";
    topics.remove_prefix(place + kEngineUsagePlace.size());
  }
  text += topics;
  return text;
}

std::vector<std::string_view> HelpTopicTitles() {
  std::vector<std::string_view> titles;
  std::string_view rest = HelpTopicsText();
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    const std::size_t start = line.find_first_not_of(' ');
    // Leading blanks are allowed, and the title kept starts at its first asterisk.
    if (start != std::string_view::npos && line.substr(start).starts_with("*** ") && line.ends_with(" ***"))
      titles.push_back(line.substr(start));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return titles;
}

}  // namespace v2
