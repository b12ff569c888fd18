// Engine command lines: split into the argument table, then the preset
// variable and every option token parsed into the engine's options and
// the derived settings.
//
// Input: the preset variable's value (or none when the input starts with
// a NUL byte), a newline, then the engine command line.

#include <algorithm>

#include "engine/argument_table.h"
#include "engine/engine_options.h"
#include "engine/exclude_list.h"
#include "engine/option_parser.h"
#include "engine/run_options.h"
#include "fuzz_support.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  v2::Reporter reporter;
  v2::fuzz::Fields fields(v2::fuzz::AsText(data, size));
  const std::string_view preset = fields.Until('\n');
  const std::string_view line = fields.Rest();

  v2::ArgumentTable table;
  const int split = v2::SplitCommandLine(reporter, line, "quillon2", table);
  FUZZ_CHECK(split == 0 || split == -1, "result out of range");
  if (split < 0) {
    FUZZ_CHECK(reporter.Pending(), "an error without a message");
    return 0;
  }
  FUZZ_CHECK(table.Count() >= 1 && table[0] == "quillon2", "entry 0 is not the module path");
  FUZZ_CHECK(table.Count() - 1 <= v2::ArgumentTable::kMaxTokens, "more tokens than the table holds");
  std::size_t characters = 0;
  for (std::size_t i = 1; i < table.Count(); ++i) {
    FUZZ_CHECK(!table[i].empty(), "an empty token was kept");
    characters += v2::CharCount(table[i]) + 1;
  }
  FUZZ_CHECK(characters <= v2::ArgumentTable::kTextCapacity, "token texts past their shared buffer");

  v2::EngineOptions options;
  v2::UnavailableExcludeListReader reader(reporter);
  v2::RunOptionInputs inputs;
  if (!preset.empty() && preset[0] != '\0') inputs.preset = std::string(preset);
  inputs.now = v2::LocalTime{2026, 12, 13, 14, 35, 10, 0, 7};
  inputs.excludeReader = &reader;
  const v2::RunOptionsResult result = v2::ParseRunOptions(reporter, options, table, inputs);
  FUZZ_CHECK((result.returnCode & ~(16 | 32)) == 0, "return code bits other than 16 and 32");
  if (result.commandLineFailed) FUZZ_CHECK(result.returnCode & 16, "failed command line without its bit");
  if (result.returnCode != 0) FUZZ_CHECK(reporter.Pending(), "an error without a message");
  FUZZ_CHECK(result.pathTokens >= 0 && static_cast<std::size_t>(result.pathTokens) < table.Count(),
             "path token count out of range");
  FUZZ_CHECK(result.lastPathToken < table.Count(), "last path token out of range");
  if (result.lastPathToken > 0) FUZZ_CHECK(!v2::IsOptionToken(table[result.lastPathToken]), "an option as a path");
  FUZZ_CHECK((result.pathTokens == 0) == (result.lastPathToken == 0), "path count and last path disagree");

  // Each option token alone, as the parser meets it, with its failing text.
  for (std::size_t i = 1; i < table.Count(); ++i) {
    if (!v2::IsOptionToken(table[i])) continue;
    v2::fuzz::PendingMessageGuard one(reporter);
    v2::EngineOptions alone;
    v2::OptionParser parser(alone, inputs.now, reader);
    const int kind = parser.Parse(table[i]);
    FUZZ_CHECK(kind >= 0 && kind <= 9, "option error kind out of range");
    if (kind != 0) {
      const std::string& failing = parser.FailingText();
      FUZZ_CHECK(!failing.empty() && std::string_view(table[i]).ends_with(failing),
                 "failing text is not the token's rest");
    }
    parser.Derive();
  }
  return 0;
}
