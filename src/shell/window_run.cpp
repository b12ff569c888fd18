#include "shell/window_run.h"

#include "session/vellory2_session.h"
#include "shell/command_ids.h"
#include "shell/qt_user_interface.h"
#include "shell/run_view.h"
#include "shell/busy_status.h"

namespace v2 {

namespace {

using Step = RunController::Step;

}  // namespace

WindowRun::WindowRun(Vellory2Session& session, BusyStatus& support, QtUserInterface& ui, RunView& view,
                     Hooks hooks)
    : session_(session), support_(support), ui_(ui), view_(view), hooks_(std::move(hooks)) {
  session_.Controller().SetEvents(this);
}

WindowRun::~WindowRun() { session_.Controller().SetEvents(nullptr); }

bool WindowRun::Running() const { return session_.Controller().Running(); }

int WindowRun::PendingStepId() const {
  switch (session_.Controller().Pending()) {
    case Step::List: return cmd::kStepList;
    case Step::Decide: return cmd::kStepList + 1;
    case Step::Act: return cmd::kStepList + 2;
    case Step::Next: return cmd::kStepNext;
    case Step::Idle:
    case Step::WaitingForConfirmation: break;
  }
  return 0;
}

void WindowRun::Execute(bool prepared) {
  if (Running()) return;
  ui_.ClearCancel();
  view_.Clear();
  hooks_.display(true);
  support_.BeginBusy();
  support_.SetBusyText("Executing");
  if (!session_.Execute(prepared)) return;
  PostPending();
}

void WindowRun::PostPending() {
  if (const int id = PendingStepId(); id != 0) hooks_.post(id);
}

void WindowRun::Step(int id) {
  // A step posted before the run moved on, or met again in a pump inside the step.
  if (stepping_ || id == 0 || id != PendingStepId()) return;
  support_.BeginBusy();
  stepping_ = true;
  session_.Controller().DoStep();
  stepping_ = false;
  PostPending();
}

void WindowRun::Continue() {
  RunController& run = session_.Controller();
  if (!run.Waiting()) return;
  view_.SetWaiting(false);
  support_.BeginBusy();
  run.Continue();
  PostPending();
}

void WindowRun::ToggleConfirm() {
  RunController& run = session_.Controller();
  const bool waited = run.Waiting();
  run.ToggleConfirm();
  view_.ShowLists();
  // Remove Confirm goes on at once.
  if (waited && !run.Waiting()) {
    view_.SetWaiting(false);
    if (run.Running()) support_.BeginBusy();
    PostPending();
  }
}

void WindowRun::Cancel() { session_.Controller().Cancel(); }

void WindowRun::Listed(const RunEngine&) { view_.ShowLists(); }

void WindowRun::WaitingForConfirmation(const RunNode&, const RunEngine&) {
  support_.EndAllBusy();
  view_.ShowLists();
  view_.SetWaiting(true);
}

void WindowRun::Finished(bool, const std::string&) {
  support_.EndAllBusy();
  support_.SetDoneText("");
  // An Escape seen by the run's last poll is not for what comes next.
  ui_.ClearCancel();
  view_.SetWaiting(false);
  view_.Clear();
  hooks_.display(false);
  if (hooks_.finished) hooks_.finished();
}

}  // namespace v2
