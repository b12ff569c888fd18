#pragma once
// The text that /? shows: the engine's command line and its options.

#include <string_view>

namespace v2 {

std::string_view EngineOptionsHelp();

}  // namespace v2
