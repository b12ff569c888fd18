// Command texts as the command line, command files and File Open hand them
// to the command processor, through every group parser: [OPTIONS],
// [VELLORY2] (backup words, FILE= on the sandbox's drives), [DATETIME],
// [DISPLAY_POSITIONS] and [LOG_ERRORS]. EXECUTE only sets its flag here.
//
// Input: the command text.

#include "fuzz_support.h"
#include "program_owners.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const v2::fuzz::Sandbox& sandbox = v2::fuzz::Sandbox::Get();
  std::string written;
  {
    v2::fuzz::ProgramOwners owners(sandbox);
    const int result = owners.processor.ProcessCommands(v2::fuzz::AsText(data, size));
    FUZZ_CHECK(result == v2::CommandProcessor::kDone || result == v2::CommandProcessor::kExit ||
                   result == v2::CommandProcessor::kError,
               "result out of range");
    if (result == v2::CommandProcessor::kError) FUZZ_CHECK(owners.reporter.Pending(), "an error without a message");
    written = owners.Compose();
  }
  v2::fuzz::CheckSettingsRoundTrip(sandbox, written);
  return 0;
}
