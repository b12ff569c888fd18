#pragma once
// The backup run as the window drives it: Execute starts the core's run,
// each step is posted through the event loop (0x8016 list, 0x8017 decide,
// 0x8018 act, 0x8019 next) so that painting, Cancel and the timers keep
// working between steps; a step that asks for confirmation waits in the run
// view for the action button, Add/Remove Confirm or Cancel.

#include <functional>

#include "backup/run_controller.h"

namespace v2 {

class QtUserInterface;
class RunView;
class Vellory2Session;
class BusyStatus;

class WindowRun final : public RunEvents {
 public:
  struct Hooks {
    std::function<void(int id)> post;           // a command to the window, queued
    std::function<void(bool running)> display;  // the run view in place of the form, or back
    std::function<void()> finished;             // the run ended (its result line is set)
  };

  WindowRun(Vellory2Session& session, BusyStatus& support, QtUserInterface& ui, RunView& view, Hooks hooks);
  ~WindowRun() override;

  // 0x8015: builds the run list unless `prepared`, then posts the first step.
  void Execute(bool prepared);
  // 0x8016-0x8019: carries out the step, when it is the one pending.
  void Step(int id);
  // 0x23f6: the action button while the run waits.
  void Continue();
  // 0x23f7: Add Confirm / Remove Confirm.
  void ToggleConfirm();
  // 0x2402: ends the run as cancelled (once the step under way has seen it).
  void Cancel();

  bool Running() const;
  // The id of the step the run posts next; 0 when it waits or is not running.
  int PendingStepId() const;

  void Listed(const RunEngine& engine) override;
  void WaitingForConfirmation(const RunNode& node, const RunEngine& engine) override;
  void Finished(bool success, const std::string& resultLine) override;

 private:
  void PostPending();

  Vellory2Session& session_;
  BusyStatus& support_;
  QtUserInterface& ui_;
  RunView& view_;
  Hooks hooks_;
  bool stepping_ = false;
};

}  // namespace v2
