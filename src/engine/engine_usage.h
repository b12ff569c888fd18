#pragma once
// The engine's option list and return codes as the user reads them: in
// quillon2's help, the help topic and the manual page. The text is
// engine_usage.txt, built into the program.

#include <string_view>

namespace v2 {

std::string_view EngineUsageText();

}  // namespace v2
