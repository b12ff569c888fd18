#pragma once
// The engine file view: the engine's lists of the current step as trees
// (files, reference/Copy To, excludes, parameters), the selection the action
// step works on, the action and confirmation buttons, the progress lines of
// the file work, the command box and the on-screen keyboard line.

#include <QWidget>

#include <optional>

#include "engine/action_selection.h"
#include "fileview/command_history.h"
#include "frontend/run_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;

namespace v2 {

class EngineTree;
class KeyboardLine;
class ProgressBarLine;
class QtUserInterface;
class Vellory2Session;

class EngineFileView : public QWidget, public RunView {
  Q_OBJECT

 public:
  // Control ids of the view.
  enum Id {
    kFiles = 9200,
    kReference = 9201,
    kExcludes = 9202,
    kParameters = 9203,
    kProgress1 = 9204,
    kActionButton = 9206,
    kConfirmButton = 9207,
    kCommandBox = 9212,
    kReselectButton = 9213,
    kUnselectButton = 9214,
    kExpandButton = 9215,
    kCollapseButton = 9216,
    kDualButton = 9217,
    kCancelButton = 9218,
    kSelectedLine = 9223,
    kProgress2 = 9242,
    kKeyboardLine = 9278,
  };

  EngineFileView(Vellory2Session& session, RunView::PostCommand post, QWidget* parent = nullptr);
  ~EngineFileView() override;

  QWidget* Widget() override { return this; }
  void ShowLists() override;
  void SetWaiting(bool waiting) override;
  void Clear() override;

  // The progress lines follow the window's port, and its Cancel test
  // watches this view's Cancel button.
  void ConnectUserInterface(QtUserInterface& ui);
  // The display mode setting changed: the trees repaint in the new mode.
  void ApplyDisplayMode();
  // The button commands 9213 to 9217 on the focus side.
  void ButtonCommand(int id);
  // Recomputes the captions and enabled states of the buttons.
  void UpdateButtons();
  // A click on the keyboard line's character at `place`.
  void KeyboardKey(int place);

  EngineTree& Tree(int id) const;
  QPushButton& Button(int id) const;
  ProgressBarLine& Progress(int line) const;
  KeyboardLine& Keyboard() const { return *keyboard_; }
  QLineEdit& SelectedLine() const { return *selectedLine_; }
  QComboBox& CommandBox() const { return *commandBox_; }
  const CommandHistory& History() const { return history_; }
  bool DualDisplay() const { return dual_; }
  bool RightFocus() const { return rightFocus_; }
  bool Waiting() const { return waiting_; }

 private:
  EngineTree* MakeTree(int id, QWidget* parent);
  QPushButton* MakeButton(int id, const QString& caption);
  void FillTrees();
  void ShowDual(bool shown);
  EngineTree& FocusTree() const;
  void SelectionEdited(EngineTree& tree);
  void Beep();
  // Beside a pending Copy or Delete of a run that keeps versions, what it would keep.
  void ShowVersionsNote(FileAction pending, std::uint64_t files);

  Vellory2Session& session_;
  RunView::PostCommand post_;
  CommandHistory history_;
  EngineTree* files_ = nullptr;
  EngineTree* reference_ = nullptr;
  EngineTree* excludes_ = nullptr;
  EngineTree* parameters_ = nullptr;
  QSplitter* lists_ = nullptr;
  QLineEdit* selectedLine_ = nullptr;
  ProgressBarLine* progress_[2] = {nullptr, nullptr};
  QComboBox* commandBox_ = nullptr;
  KeyboardLine* keyboard_ = nullptr;
  QLabel* keyboardLabel_ = nullptr;
  bool waiting_ = false;
  QString versionsNote_;  // the note on versions the second progress line shows, if any
  bool dual_ = false;
  bool dualChosen_ = false;  // the user showed or hid the right tree in this run
  bool rightFocus_ = false;
  bool beeped_ = false;
  bool stickyCtrl_ = false;
  bool stickyShift_ = false;
  std::optional<long long> collapsedCaret_;
};

}  // namespace v2
