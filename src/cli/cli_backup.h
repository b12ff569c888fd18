#pragma once
// vellory2-cli's backup run over the application core: what the run shows.
// stdout gets each engine step's progress line and counts lines and, at the
// end, the result line and the five result lines; confirmations are asked on
// the terminal (without one the step is cancelled). After a Copy step one line
// each counts the backup copies it left alone: newer than their source file,
// or kept out of the run by an exclude; --list names them.

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backup/run_controller.h"
#include "engine/action_selection.h"
#include "session/vellory2_session.h"

namespace v2 {

class CliBackup final : public RunEvents {
 public:
  // Confirmations are answered on `in` when `interactive`; takeMessages
  // shows and discards the pending message (true when there was one).
  CliBackup(Vellory2Session& session, std::ostream& out, std::ostream& err, std::istream& in, bool interactive,
            std::function<bool()> takeMessages);

  // Runs the list that EXECUTE built. True when the run succeeded. Ctrl+C
  // cancels it while the caller holds an InterruptRequest.
  bool Run();
  // The run asked for cannot start: prints the failure result lines.
  void Refuse() { session_.RefuseRun(); }
  // Names the backup copies a Copy step left alone, below their count.
  void SetListNames(bool on) { listNames_ = on; }

  void NodeStarted(const RunNode& node, const std::string& progressLine) override;
  void Listed(const RunEngine& engine) override;
  void Acted(const RunEngine& engine) override;
  void StepDone(const RunNode& node, const RunEngine& engine) override;
  void Finished(bool success, const std::string& resultLine) override;

 private:
  // Shows what the waiting step would do and asks; true to go on.
  bool Confirm();
  // One answer line after the prompt; nothing at the end of input.
  std::optional<std::string> ReadAnswer(const char* prompt);
  void PrintSelection(FileAction action) const;
  // The count line and, with --list, the paths below it.
  void PrintLeftAlone(const char* what, const std::vector<std::string>& paths, const char* hint);

  Vellory2Session& session_;
  std::ostream& out_;
  std::ostream& err_;
  std::istream& in_;
  bool interactive_;
  bool listNames_ = false;
  std::function<bool()> takeMessages_;
};

}  // namespace v2
