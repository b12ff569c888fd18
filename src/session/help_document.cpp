#include "session/help_document.h"

#include <array>

#include "engine/option_help.h"

namespace v2 {

namespace {

// The topics as written in src/session/help, in file-name order.
constexpr std::string_view kTopics[] = {
#include "help_texts.inc"
};
constexpr std::size_t kTopicCount = std::size(kTopics);
static_assert(kTopicCount == 16, "one text per topic");

// The command-line topic runs straight on into the [INTERNET] command list.
constexpr std::size_t kCommandLineTopic = 8;
// The engine's options follow this topic's own lines.
constexpr std::size_t kEngineOptionsTopic = 14;

std::string_view WithoutTrailingLineEnds(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string HelpDocument(std::string_view programInformation) {
  std::string text(WithoutTrailingLineEnds(programInformation));
  text += "\n\n\n";
  for (std::size_t i = 0; i < kTopicCount; ++i) {
    text += WithoutTrailingLineEnds(kTopics[i]);
    if (i == kEngineOptionsTopic) {
      text += "\n\n";
      text += WithoutTrailingLineEnds(EngineOptionsHelp());
    }
    if (i + 1 < kTopicCount) text += i == kCommandLineTopic ? "\n" : "\n\n";
  }
  text += "\n";
  return text;
}

std::vector<std::string_view> HelpTopicTitles() {
  std::vector<std::string_view> titles;
  for (std::string_view topic : kTopics) {
    const std::string_view first = topic.substr(0, topic.find('\n'));
    const std::size_t start = first.find("***");
    if (start != std::string_view::npos) titles.push_back(first.substr(start));
  }
  return titles;
}

}  // namespace v2
