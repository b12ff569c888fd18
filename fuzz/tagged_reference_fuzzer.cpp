// Tagged-file references ("<file@from:to=N") and the flow commands in the
// lines they select, through the whole delivery cycle of the command
// processor's input.
//
// Input: the command text, a newline, then the content of C:\t.txt (which
// the text may reference, as "<t.txt..."). Flow commands may loop for ever
// by design: the cycle is cut after a bounded number of lines and jumps.

#include <cstdio>

#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "settings/date_time_format.h"
#include "settings/parse_token.h"
#include "tagged/tagged_command_input.h"
#include "tagged/tagged_file.h"
#include "tagged/tracking_file.h"

namespace {

constexpr int kMaxLines = 2000;
constexpr int kMaxJumps = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const v2::fuzz::Sandbox& sandbox = v2::fuzz::Sandbox::Get();
  v2::Reporter reporter;
  v2::fuzz::Fields fields(v2::fuzz::AsText(data, size));
  const std::string_view text = fields.Until('\n');
  sandbox.Write("c/t.txt", fields.Rest());
  const std::string trackingPath = sandbox.Host("home/tracking.txt");
  std::remove(trackingPath.c_str());

  v2::DriveFiles files(sandbox.Drives());
  v2::FixedClock clock;
  v2::DateTimeFormat dateTime;
  v2::TrackingFile tracking(reporter, clock, dateTime);
  tracking.SetPath(trackingPath);
  v2::TaggedFile tagged(reporter, files, tracking);
  int jumps = 0;
  tagged.SetCancelCheck([&jumps] { return ++jumps > kMaxJumps; });

  v2::TaggedCommandInput input(tagged);
  if (input.Open(text) != 0) {
    FUZZ_CHECK(reporter.Pending(), "an error without a message");
    return 0;
  }
  std::string line;
  for (int n = 0; n < kMaxLines; ++n) {
    const int got = input.NextLine(line);
    FUZZ_CHECK(got >= -1 && got <= 1, "result out of range");
    if (got == 0) break;
    if (got < 0) {
      FUZZ_CHECK(reporter.Pending(), "an error without a message");
      break;
    }
    if (input.FromFile()) FUZZ_CHECK(v2::CharCount(line) < v2::kCommandCapacity, "line past its capacity");
    const v2::TaggedFileContext& context = input.Context();
    FUZZ_CHECK(context.callDepth >= 0 && context.callDepth <= v2::TaggedFileContext::kMaxCallDepth,
               "call depth out of range");
  }
  return 0;
}
