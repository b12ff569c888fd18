#pragma once
// The program's help: one long text of topics, each beginning with its
// title line ("*** Initial Setup ***" ...), shown by the help viewer.

#include <string>
#include <string_view>
#include <vector>

namespace v2 {

// The whole help, lines ended by "\n": the program information block, then
// the topics in their order. The engine's option list is the text that
// quillon2 /? prints, so the two cannot differ.
std::string HelpDocument(std::string_view programInformation);

// The titles of the topics, in order.
std::vector<std::string_view> HelpTopicTitles();

// The topics as written in help.txt, with the place of the engine's options.
std::string_view HelpTopicsText();

}  // namespace v2
