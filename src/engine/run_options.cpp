/*
 * Turns a run's preset variable and its argument table into engine options, plus a result holding
 * return bits and path-token counts. One OptionParser reads the preset first and then each option
 * token of the table in order, and it reports failures through the reporter. After a failed token
 * the rest are no longer parsed, but path tokens are still counted. Derive then settles the
 * derived settings and adds the parser's own return bits.
 */
#include "engine/run_options.h"

#include "engine/engine_return_code.h"
#include "engine/option_errors.h"
#include "engine/option_parser.h"
#include "platform/text.h"
#include "services/reporter.h"

namespace v2 {

namespace {

// The option string of an option token; a leading quote (and its partner at
// the end) is not part of it.
std::string_view OptionText(std::string_view token) {
  if (!token.starts_with('"')) return token;
  token.remove_prefix(1);
  if (token.ends_with('"')) token.remove_suffix(1);
  return token;
}

}  // namespace

RunOptionsResult ParseRunOptions(Reporter& reporter, EngineOptions& options, const ArgumentTable& args,
                                 const RunOptionInputs& inputs) {
  RunOptionsResult result;
  UnavailableExcludeListReader unavailable(reporter);
  ExcludeListReader& reader = inputs.excludeReader ? *inputs.excludeReader : unavailable;
  OptionParser parser(options, inputs.now, reader);

  // A preset longer than kPresetMaxChars characters is skipped entirely, as if empty; a bad preset
  // is reported but parsing goes on.
  if (inputs.preset && !inputs.preset->empty() && CharCount(*inputs.preset) <= kPresetMaxChars) {
    if (const int kind = parser.Parse(*inputs.preset)) {
      reporter.Report(Reporter::kQuillon, "Environment Variable \"%sCMD\" Error - %s", inputs.programName.c_str(),
                      OptionErrorMessage(kind, parser.FailingText()).c_str());
      result.returnCode |= kEngineCommandLineError;
    }
  }
  // Markers left by the preset are cleared so the command line starts from none.
  parser.Markers() = OptionMarkers{};

  std::string failure;
  for (std::size_t i = 1; i < args.Count(); ++i) {
    const std::string& token = args[i];
    if (!IsOptionToken(token)) {
      ++result.pathTokens;
      result.lastPathToken = i;
    } else if (result.commandLineFailed) {
      failure += " " + token;
    } else if (const int kind = parser.Parse(OptionText(token))) {
      result.commandLineFailed = true;
      failure = "Command Line Error - " + OptionErrorMessage(kind, parser.FailingText());
    }
  }
  if (result.commandLineFailed) {
    reporter.Report(Reporter::kQuillon, "%s", failure.c_str());
    result.returnCode |= kEngineCommandLineError;
  }

  parser.Derive();
  result.returnCode |= parser.ReturnBits();
  return result;
}

}  // namespace v2
