#pragma once
// The view the window shows in place of the backup form while a run is under
// way: the engine's lists of the current step, the pending action and the
// progress of the file work. The window drives it from the run's events; the
// view answers by posting command ids to the window (the action button 9206,
// Add/Remove Confirm 9207, Cancel), so that every decision goes through the
// window's busy guards.

#include <functional>

class QWidget;

namespace v2 {

class RunView {
 public:
  // How the view posts a command id to the main window (queued).
  using PostCommand = std::function<void(int id)>;

  virtual ~RunView() = default;
  // The widget that takes the client area between toolbars and status bar.
  virtual QWidget* Widget() = 0;
  // The engine has listed the current step: show its lists.
  virtual void ShowLists() = 0;
  // The run waits (true) or no longer waits (false) for the user's decision
  // on the pending action; the action button's caption follows the action.
  virtual void SetWaiting(bool waiting) = 0;
  // A run starts or has ended: forget the lists and the progress.
  virtual void Clear() = 0;
};

}  // namespace v2
