#pragma once
// vellory2-cli's backup run: the engine, the run owners and what the run
// shows. stdout gets each engine step's progress line and counts lines and,
// at the end, the result line and the five result lines; confirmations are
// asked on the terminal (without one the step is cancelled).

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "backup/backup_control.h"
#include "backup/backup_run.h"
#include "backup/quillon_run_engine.h"
#include "engine/exclude_list_file.h"
#include "engine/win32_quillon.h"
#include "platform/clock.h"
#include "platform/win32_files.h"
#include "services/user_interface.h"
#include "settings/command_processor.h"
#include "tagged/win32_tagged_file.h"

namespace v2 {

class CliBackup final : public RunEvents {
 public:
  struct Parts {
    BackupControl& backup;
    Win32Files& files;
    UserInterface& ui;
    const Clock& clock;
    CommandProcessor& processor;
    const Win32TaggedFile& tagged;
  };
  // Confirmations are answered on `in` when `interactive`; takeMessages
  // shows and discards the pending message (true when there was one).
  CliBackup(Parts parts, std::ostream& out, std::ostream& err, std::istream& in, bool interactive,
            std::function<bool()> takeMessages);

  // The engine's program and executable names and the sort order setting.
  void Configure(const std::string& executableName, const std::string& sortOrder);

  // Runs the list that EXECUTE built. True when the run succeeded. Ctrl+C
  // cancels it while the caller holds an InterruptRequest.
  bool Run();
  // The run asked for cannot start: prints the failure result lines.
  void Refuse() { run_.controller.Refuse(); }

  const RunTotals& Totals() const { return run_.totals; }
  RunGuard& Guard() { return run_.guard; }
  RunController& Controller() { return run_.controller; }

  void NodeStarted(const RunNode& node, const std::string& progressLine) override;
  void Listed(const RunEngine& engine) override;
  void Acted(const RunEngine& engine) override;
  void Finished(bool success, const std::string& resultLine) override;

 private:
  // Shows what the waiting step would do and asks; true to go on.
  bool Confirm();
  // One answer line after the prompt; nothing at the end of input.
  std::optional<std::string> ReadAnswer(const char* prompt);
  void PrintSelection() const;

  std::ostream& out_;
  std::ostream& err_;
  std::istream& in_;
  bool interactive_;
  std::function<bool()> takeMessages_;
  Win32Quillon engine_;
  ExcludeListFileReader listReader_;
  QuillonRunEngine runEngine_;
  BackupRun run_;
};

}  // namespace v2
