// Control files: read and validated, loaded, every line split into its path
// token and extra options, a run built from them (Clean, Total, Copy and
// Delete; Make stays off, so nothing is created), and the file written back,
// which must then be stable.
//
// Input: the control file's content.

#include "backup/control_lines.h"
#include "backup/run_builder.h"
#include "fuzz_support.h"
#include "platform/text.h"
#include "program_owners.h"
#include "settings/parse_token.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kControl = "C:\\ctl\\fuzz.ini";
constexpr const char* kWritten = "C:\\ctl\\out.ini";

void CheckLines(v2::Reporter& reporter, const v2::ControlLines& lines) {
  for (const v2::ControlLine& line : lines) {
    v2::fuzz::PendingMessageGuard guard(reporter);
    const std::string_view trimmed = v2::TrimWhite(line.text);
    std::string token, extras;
    const int result = v2::ControlLineToken(reporter, trimmed, token, &extras);
    FUZZ_CHECK(result >= -1 && result <= 1, "result out of range");
    FUZZ_CHECK(v2::CharCount(token) < v2::kCommandCapacity, "token past its capacity");
    if (result >= 0) FUZZ_CHECK(extras.size() <= trimmed.size(), "extras longer than the line");
    std::string quietToken, quietExtras;
    if (v2::QuietPlaceholderPath(trimmed, quietToken, quietExtras))
      FUZZ_CHECK(v2::IsPlaceholderPath(quietToken), "placeholder path without its placeholder");
  }
}

// What a run built from the current control file does: its result, its
// message and each node's code and text (line numbers move when a file is
// written, so they are left out).
std::string BuildRun(v2::fuzz::ProgramOwners& owners) {
  v2::fuzz::PendingMessageGuard guard(owners.reporter);
  v2::BackupSettings& settings = owners.backup.settings;
  settings.source = 'C';
  settings.backup = 'E';
  settings.allowNoConfirmDelete = true;
  settings.SetStates(v2::kNo, v2::kYesNoConfirm, v2::kYesNoConfirm, v2::kYesNoConfirm, v2::kYesNoConfirm);
  v2::RunList list;
  v2::RunTotals totals;
  v2::RunBuilder builder(owners.reporter, settings, owners.backup.control, owners.backup.drives, owners.files,
                         owners.ui, list, totals);
  const int result = builder.BuildRunList();
  FUZZ_CHECK(result == 0 || result == -2, "result out of range");
  if (result < 0) FUZZ_CHECK(owners.reporter.Pending(), "an error without a message");
  // A message naming a control-file line names the file and line it came from,
  // which saving moves: it is compared up to there.
  std::string message = owners.reporter.Text();
  if (const std::size_t at = message.find(" in Line "); at != std::string::npos) message.resize(at);
  std::string run = std::to_string(result) + " " + message + "\n";
  const long lines = static_cast<long>(owners.backup.control.Lines().size());
  for (const v2::RunNode& node : list) {
    FUZZ_CHECK(node.code >= v2::kRunHeader && node.code <= v2::kRunDelete, "node code out of range");
    FUZZ_CHECK(v2::CharCount(node.text) < v2::kCommandCapacity, "engine command line past its capacity");
    if (node.code >= v2::kRunClean) FUZZ_CHECK(node.line >= 1 && node.line <= lines, "line number out of range");
    run += std::to_string(node.code) + ":" + node.text + "\n";
  }
  return run;
}

// Writes the current control lines to C:\ctl\out.ini, makes it the current
// control file and returns its text; empty when it could not be written.
std::string WriteAndRead(v2::fuzz::ProgramOwners& owners) {
  v2::fuzz::PendingMessageGuard guard(owners.reporter);
  const v2::ControlLines lines = owners.backup.control.Lines();
  const int result = owners.backup.control.WriteControlFile(lines, nullptr, kWritten, 'C');
  FUZZ_CHECK(result == 0 || result == -2, "result out of range");
  if (result != 0) return {};
  FUZZ_CHECK(owners.backup.commands.SetControlFile(kWritten) > 0, "written control file not valid");
  return v2::test::TempDir::ReadFile(*owners.files.ToHost(kWritten));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const v2::fuzz::Sandbox& sandbox = v2::fuzz::Sandbox::Get();
  sandbox.Write("c/ctl/fuzz.ini", v2::fuzz::AsText(data, size));
  v2::fuzz::ProgramOwners owners(sandbox);
  {
    v2::fuzz::PendingMessageGuard guard(owners.reporter);
    const int result = owners.backup.commands.SetControlFile(kControl);
    if (result < 0) {
      FUZZ_CHECK(owners.reporter.Pending(), "an error without a message");
      return 0;
    }
  }
  CheckLines(owners.reporter, owners.backup.control.Lines());
  const std::string run = BuildRun(owners);

  // Saving a control file never changes what a backup does.
  const std::string first = WriteAndRead(owners);
  if (first.empty()) return 0;
  const std::string runAfterSave = BuildRun(owners);
  if (runAfterSave != run) {
    v2::fuzz::ShowDifference(run, runAfterSave);
    FUZZ_CHECK(false, "the run changed when the control file was saved");
  }
  // The first save puts the file in the writer's layout; from then on saving is stable.
  const std::string second = WriteAndRead(owners);
  const std::string third = WriteAndRead(owners);
  if (third != second) {
    v2::fuzz::ShowDifference(second, third);
    FUZZ_CHECK(false, "a saved control file changes when saved again");
  }
  return 0;
}
