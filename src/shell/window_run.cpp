/*
 * WindowRun ties the session's backup run to the window and its event loop. The constructor
 * registers the object as the session's run-event receiver, and the destructor unregisters it.
 * Execute and each finished step hand the next pending step id to `hooks_.post`; the queued
 * command comes back through Step, which acts only if that id is still pending. The session
 * reports back through Listed, WaitingForConfirmation and Finished, which update the run view and
 * the busy status.
 */
#include "shell/window_run.h"

#include "frontend/qt_user_interface.h"
#include "frontend/run_view.h"
#include "session/vellory2_session.h"
#include "shell/busy_status.h"
#include "shell/command_ids.h"

namespace v2 {

namespace {

using Step = RunController::Step;

}  // namespace

WindowRun::WindowRun(Vellory2Session& session, BusyStatus& support, QtUserInterface& ui, RunView& view, Hooks hooks)
    : session_(session), support_(support), ui_(ui), view_(view), hooks_(std::move(hooks)) {
  // Until the destructor clears this again, the session's run callbacks land here.
  session_.SetRunEvents(this);
}

WindowRun::~WindowRun() { session_.SetRunEvents(nullptr); }

bool WindowRun::Running() const { return session_.RunState().Running(); }

// Decide and Act take the two ids after kStepList. Idle and a waiting run give 0, so PostPending
// posts nothing.
int WindowRun::PendingStepId() const {
  switch (session_.RunState().Pending()) {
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
  // A second Execute during a run is ignored.
  if (Running()) return;
  // An Escape left over from before must not cancel the new run.
  ui_.ClearCancel();
  view_.Clear();
  hooks_.display(true);
  support_.BeginBusy();
  support_.SetBusyText("Executing");
  // Nothing is posted when the session refuses to start.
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
  session_.StepRun();
  stepping_ = false;
  PostPending();
}

void WindowRun::Continue() {
  if (!session_.RunState().Waiting()) return;
  view_.SetWaiting(false);
  support_.BeginBusy();
  session_.ContinueRun();
  PostPending();
}

// `run` refers to the session's live state, so it shows the state after the toggle.
void WindowRun::ToggleConfirm() {
  const RunController& run = session_.RunState();
  const bool waited = run.Waiting();
  session_.ToggleConfirm();
  view_.ShowLists();
  // Remove Confirm goes on at once.
  if (waited && !run.Waiting()) {
    view_.SetWaiting(false);
    if (run.Running()) support_.BeginBusy();
    PostPending();
  }
}

void WindowRun::Cancel() { session_.CancelRun(); }

void WindowRun::Listed(const RunEngine&) { view_.ShowLists(); }

void WindowRun::WaitingForConfirmation(const RunNode&, const RunEngine&) {
  // Busy ends so the waiting view takes input.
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
