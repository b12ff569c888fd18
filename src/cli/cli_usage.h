#pragma once
// What `vellory2-cli --help` prints: its options, then the command words by
// group, one line each. An option is one row of the table in cli_usage.cpp.

#include <string>

namespace v2 {

std::string CliUsageText();

}  // namespace v2
