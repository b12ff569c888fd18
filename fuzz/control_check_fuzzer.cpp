// --check and the run read a control file alike: the allowed drives --check
// shows are the ones the run checks, the lines it says an action takes are
// the lines the run builds command lines from, and the run stops before
// anything is done exactly when --check says a line or a directory stops it.
//
// Input: the control file's content.

#include <algorithm>
#include <vector>

#include "backup/control_check.h"
#include "backup/run_builder.h"
#include "fuzz_support.h"
#include "platform/text.h"
#include "program_owners.h"

namespace {

constexpr const char* kControl = "C:\\ctl\\check.ini";
constexpr unsigned kRunning = (1u << v2::kClean) | (1u << v2::kTotal) | (1u << v2::kCopy) | (1u << v2::kDelete);

// The masks the lines --check calls allowed drives give, read by the rule
// as written: the key, white space, an optional "=", white space, the mask.
v2::AllowedDrives MasksOfCheck(const v2::ControlCheck& check) {
  v2::AllowedDrives masks;
  for (const v2::CheckedLine& line : check.lines) {
    if (!line.verdict.starts_with("allowed drives (")) continue;
    const std::string_view text = line.text;
    const bool multiple = v2::StartsWithNoCase(text, "AMBD");
    std::string* mask = multiple ? &masks.multiple : v2::StartsWithNoCase(text, "ASD") ? &masks.source : &masks.backup;
    std::string_view value = v2::TrimWhite(text.substr(multiple ? 4 : 3));
    if (!value.empty() && value[0] == '=') value = v2::TrimWhite(value.substr(1));
    if (value.empty()) continue;
    std::string copy(value);
    v2::CutToChars(copy, v2::kMaskLength);
    *mask = copy;
  }
  return masks;
}

std::string Show(const std::vector<std::pair<int, int>>& nodes) {
  std::string text;
  for (const auto& [code, line] : nodes) text += std::to_string(code) + ":" + std::to_string(line) + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const v2::fuzz::Sandbox& sandbox = v2::fuzz::Sandbox::Get();
  sandbox.Write("c/ctl/check.ini", v2::fuzz::AsText(data, size));
  v2::fuzz::ProgramOwners owners(sandbox);
  if (owners.backup.commands.SetControlFile(kControl) < 0) return 0;
  v2::BackupSettings& settings = owners.backup.settings;
  settings.source = 'C';
  settings.backup = 'E';
  settings.allowNoConfirmDelete = true;
  settings.SetStates(v2::kNo, v2::kYesNoConfirm, v2::kYesNoConfirm, v2::kYesNoConfirm, v2::kYesNoConfirm);

  const v2::ControlCheck check =
      v2::CheckControlLines(owners.reporter, owners.backup.control.Lines(), owners.files, settings, "E");
  const v2::AllowedDrives& allowed = owners.backup.control.Allowed();
  const v2::AllowedDrives shown = MasksOfCheck(check);
  FUZZ_CHECK(shown.source == allowed.source && shown.backup == allowed.backup && shown.multiple == allowed.multiple,
             "--check shows other allowed drives than the run checks");
  owners.reporter.Discard();

  v2::RunList list;
  v2::RunTotals totals;
  v2::RunBuilder builder(owners.reporter, settings, owners.backup.control, owners.backup.drives, owners.files,
                         owners.ui, list, totals);
  const int result = builder.BuildRunList();
  const std::string message = owners.reporter.Text();
  // A drive the allowed drives refuse stops the run before any line is read.
  if (result < 0 && (message.starts_with("Not Allowed") || message.find("Drive Letter") != std::string::npos)) return 0;

  bool stops = false;
  std::vector<std::pair<int, int>> taken;
  for (const v2::CheckedLine& line : check.lines) {
    stops = stops || (line.stopsFor & kRunning) != 0;
    for (const auto& [action, code] : {std::pair{v2::kClean, v2::kRunClean}, std::pair{v2::kTotal, v2::kRunTotal},
                                       std::pair{v2::kCopy, v2::kRunCopy}, std::pair{v2::kDelete, v2::kRunDelete}})
      if (line.takenBy & (1u << action)) taken.emplace_back(code, line.number);
  }
  for (const v2::CheckFinding& finding : check.findings) stops = stops || (finding.stopsFor & kRunning) != 0;
  if (stops != (result < 0)) {
    std::fprintf(stderr, "run: %d %s\n", result, message.c_str());
    for (const v2::CheckedLine& line : check.lines)
      std::fprintf(stderr, "Line %d: %s\n  %s\n", line.number, line.text.c_str(), line.verdict.c_str());
    for (const v2::CheckFinding& finding : check.findings) std::fprintf(stderr, "%s\n", finding.text.c_str());
    FUZZ_CHECK(false, "--check and the run disagree on whether the run stops");
  }
  if (result < 0) return 0;
  std::vector<std::pair<int, int>> built;
  for (const v2::RunNode& node : list)
    if (node.code >= v2::kRunClean) built.emplace_back(node.code, node.line);
  std::sort(taken.begin(), taken.end());
  std::sort(built.begin(), built.end());
  if (taken != built) {
    std::fprintf(stderr, "--check takes (action code:line):\n%sthe run builds:\n%s", Show(taken).c_str(),
                 Show(built).c_str());
    FUZZ_CHECK(false, "--check and the run take different lines");
  }
  return 0;
}
