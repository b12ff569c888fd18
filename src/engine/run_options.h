#pragma once
// The options of one engine run: the preset variable, then the option
// tokens of the argument table, then the derived settings.

#include <optional>
#include <string>
#include <string_view>

#include "engine/argument_table.h"
#include "engine/engine_options.h"
#include "engine/exclude_list.h"
#include "platform/clock.h"
#include "services/program_info.h"
#include "services/reporter.h"

namespace v2 {

struct RunOptionInputs {
  // The program name: the preset variable is this followed by "CMD".
  std::string programName = kProductName;
  // The preset variable's value when it is set.
  std::optional<std::string> preset;
  // "Today" and "now" for /D and /T without digits.
  LocalTime now;
  // Reads /E list files; null: list files are not available.
  ExcludeListReader* excludeReader = nullptr;
};

struct RunOptionsResult {
  // Engine return code bits: 16 for a bad preset or command line, 32 for an
  // /E argument that could not be resolved.
  int returnCode = 0;
  // An option token failed: the run lists and acts on nothing.
  bool commandLineFailed = false;
  int pathTokens = 0;
  // Index of the last path token in the table (the Reference/Copy To path
  // when there are two or more); 0 when there is none.
  std::size_t lastPathToken = 0;
};

// The preset variable's longest value, in characters; a longer one counts as empty.
inline constexpr std::size_t kPresetMaxChars = 79;

// Parses into `options`, which the caller has reset for the run. Errors are
// reported here: a bad preset goes on, a bad option token stops the options.
RunOptionsResult ParseRunOptions(Reporter& reporter, EngineOptions& options, const ArgumentTable& args,
                                 const RunOptionInputs& inputs);

// The preset variable's name: the program name followed by "CMD".
inline std::string PresetVariableName(std::string_view programName) { return std::string(programName) + "CMD"; }

}  // namespace v2
