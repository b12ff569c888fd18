/*
 * Builds and drives the widget that shows an engine step's lists as four trees, together with the
 * caret row's path, two progress lines, the button rows, the command box and an on-screen
 * keyboard. The session supplies the listing and the options. ShowLists fills the trees and the
 * command history, SetWaiting frees the trees and buttons while a step waits for the user, and
 * Clear resets everything for a new run. Tree edits and focus changes flow into SelectionEdited
 * and UpdateButtons, which recompute captions and enabled states from the pending action and the
 * focus tree's selection. Action, Confirm and Cancel go out through the post callback, while the
 * other buttons act here through ButtonCommand.
 */
#include "fileview/engine_file_view.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "engine/action_selection.h"
#include "fileview/button_captions.h"
#include "fileview/engine_tree.h"
#include "fileview/keyboard_line.h"
#include "fileview/list_selection.h"
#include "fileview/progress_line.h"
#include "frontend/qt_user_interface.h"
#include "services/reporter.h"
#include "session/vellory2_session.h"

namespace v2 {

namespace {

// Fill flags for the files and reference trees; only these also take kFillListing, while excludes
// and parameters use images and expand alone.
constexpr int kTreeFill = kFillImages | kFillListing | kFillExpand;

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

EngineFileView::EngineFileView(Vellory2Session& session, RunView::PostCommand post, QWidget* parent)
    : QWidget(parent), session_(session), post_(std::move(post)) {
  setObjectName("engineFileView");
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  root->setSpacing(3);

  // The vertical splitter puts files beside reference above excludes beside parameters, and the
  // 4:1 stretch gives the upper pair four fifths of the spare height.
  lists_ = new QSplitter(Qt::Vertical, this);
  auto* top = new QSplitter(Qt::Horizontal, lists_);
  files_ = MakeTree(kFiles, top);
  reference_ = MakeTree(kReference, top);
  auto* bottom = new QSplitter(Qt::Horizontal, lists_);
  excludes_ = MakeTree(kExcludes, bottom);
  parameters_ = MakeTree(kParameters, bottom);
  lists_->setStretchFactor(0, 4);
  lists_->setStretchFactor(1, 1);
  root->addWidget(lists_, 1);

  selectedLine_ = new QLineEdit(this);
  selectedLine_->setObjectName(QString::number(kSelectedLine));
  selectedLine_->setReadOnly(true);
  root->addWidget(selectedLine_);
  for (int line = 0; line < 2; ++line) {
    progress_[line] = new ProgressBarLine(this);
    progress_[line]->setObjectName(QString::number(line == 0 ? kProgress1 : kProgress2));
    // A progress line's report callback records the error through the session and clears the
    // port's busy text.
    progress_[line]->SetReport([this] {
      session_.Errors().Report(0, "Unable to get Progress Bar HDC");
      session_.Port().SetBusyText("");
    });
    root->addWidget(progress_[line]);
  }

  auto* select = new QHBoxLayout;
  // These captions are only initial: UpdateButtons, run from Clear at the end of the constructor,
  // sets the caption of every button here except Cancel.
  select->addWidget(MakeButton(kReselectButton, "<ReSelect All"));
  select->addWidget(MakeButton(kUnselectButton, "<UnSelect All"));
  select->addWidget(MakeButton(kExpandButton, "<Expand All"));
  select->addWidget(MakeButton(kCollapseButton, "<Collapse All"));
  select->addWidget(MakeButton(kDualButton, "Show Reference/Copy To"));
  select->addStretch(1);
  root->addLayout(select);

  auto* command = new QHBoxLayout;
  command->addWidget(MakeButton(kConfirmButton, "Command>"));
  commandBox_ = new QComboBox(this);
  commandBox_->setObjectName(QString::number(kCommandBox));
  commandBox_->setEditable(true);
  commandBox_->setEnabled(false);
  commandBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  commandBox_->setMinimumContentsLength(10);
  command->addWidget(commandBox_, 1);
  command->addWidget(MakeButton(kCancelButton, "Cancel"));
  command->addWidget(MakeButton(kActionButton, "Selected"));
  root->addLayout(command);

  auto* keys = new QHBoxLayout;
  keyboardLabel_ = new QLabel("KBD Key:", this);
  keys->addWidget(keyboardLabel_);
  keyboard_ = new KeyboardLine(this);
  keyboard_->setObjectName(QString::number(kKeyboardLine));
  keys->addWidget(keyboard_, 1);
  root->addLayout(keys);

  connect(keyboard_, &KeyboardLine::KeyClicked, this, [this](int place) { KeyboardKey(place); });
  // These buttons act inside the view, and ButtonCommand ignores them unless a step waits.
  for (int id : {kReselectButton, kUnselectButton, kExpandButton, kCollapseButton, kDualButton})
    connect(&Button(id), &QPushButton::clicked, this, [this, id] { ButtonCommand(id); });
  // Action, Confirm and Cancel leave the view: their id goes to the post callback, if one was
  // given.
  for (int id : {kActionButton, kConfirmButton, kCancelButton})
    connect(&Button(id), &QPushButton::clicked, this, [this, id] {
      if (post_) post_(id);
    });
  // Construction ends in the same state as a new run: busy trees, a hidden reference tree and
  // recomputed buttons.
  Clear();
}

EngineFileView::~EngineFileView() = default;

EngineTree* EngineFileView::MakeTree(int id, QWidget* parent) {
  auto* tree = new EngineTree(parent);
  tree->setObjectName(QString::number(id));
  connect(tree, &EngineTree::SelectionEdited, this, [this, tree] { SelectionEdited(*tree); });
  // Only the files and reference trees can become the focus side; focus entering excludes or
  // parameters changes nothing, and the buttons are recomputed only when the side really flips.
  connect(tree, &EngineTree::FocusTaken, this, [this, tree] {
    // The buttons act on the tree the user works in.
    if ((tree == files_ || tree == reference_) && rightFocus_ != (tree == reference_)) {
      rightFocus_ = tree == reference_;
      UpdateButtons();
    }
  });
  return tree;
}

QPushButton* EngineFileView::MakeButton(int id, const QString& caption) {
  auto* button = new QPushButton(caption, this);
  // The numeric id as the object name is how Button() finds the button later.
  button->setObjectName(QString::number(id));
  button->setAutoDefault(false);
  // Tab-only focus means a click on a button leaves keyboard focus in the tree.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

EngineTree& EngineFileView::Tree(int id) const {
  switch (id) {
    case kReference: return *reference_;
    case kExcludes: return *excludes_;
    case kParameters: return *parameters_;
    // Any other id, kFiles included, yields the files tree.
    default: return *files_;
  }
}

// The id must be one given to MakeButton, since the findChild result is dereferenced.
QPushButton& EngineFileView::Button(int id) const { return *findChild<QPushButton*>(QString::number(id)); }

// line & 1 maps any line number onto the two lines: 0, 2 and 4 give the first, while 1 and 3 give
// the second.
ProgressBarLine& EngineFileView::Progress(int line) const { return *progress_[line & 1]; }

// The reference tree is the focus side only while the dual display shows it; otherwise files is
// used even with rightFocus_ set.
EngineTree& EngineFileView::FocusTree() const { return rightFocus_ && dual_ ? *reference_ : *files_; }

void EngineFileView::ConnectUserInterface(QtUserInterface& ui) {
  // Each progress change repaints the matching line with the text, thousandths and centring the
  // interface holds for it.
  connect(&ui, &QtUserInterface::ProgressChanged, this, [this, &ui](int line) {
    Progress(line).SetProgress(Text(ui.ProgressLine(line)), ui.ProgressThousandths(line), ui.ProgressCentred(line));
  });
  ui.SetCancelButton(&Button(kCancelButton));
}

void EngineFileView::Clear() {
  // Every tree gets an empty list in display mode 0.
  for (EngineTree* tree : {files_, reference_, excludes_, parameters_}) tree->Fill(nullptr, kFillImages, 0);
  for (ProgressBarLine* line : progress_) line->SetProgress({}, -1, false);
  selectedLine_->clear();
  waiting_ = false;
  beeped_ = false;
  dualChosen_ = false;
  rightFocus_ = false;
  collapsedCaret_.reset();
  // ShowDual(false) also clears rightFocus_, so the files tree is the focus side again.
  ShowDual(false);
  excludes_->hide();
  // Trees start busy, ignoring keys and clicks, until SetWaiting(true) frees them.
  for (EngineTree* tree : {files_, reference_, excludes_, parameters_}) tree->SetBusy(true);
  UpdateButtons();
}

void EngineFileView::FillTrees() {
  StepListing& listing = session_.Listing();
  const EngineOptions& options = listing.Options();
  const int mode = session_.Options().DisplayModeBits();
  // The lambda holds the listing by reference, so the lists look volumes up through the session's
  // listing when they need them.
  const auto volume = [&listing](char letter) { return listing.Volume(letter); };
  files_->Fill(std::make_unique<ItemViewList>(listing.Items(), options, "Files", volume), kTreeFill, mode);
  reference_->Fill(std::make_unique<ItemViewList>(listing.ReferenceItems(), options, "Reference/Copy To", volume),
                   kTreeFill, mode);
  std::vector<std::string> excludes;
  // The excludes tree is filled even when it is empty or excludes are not displayed, and is then
  // hidden.
  if (options.displayExcludes) excludes = options.excludes.Specs();
  const bool anyExcludes = !excludes.empty();
  excludes_->Fill(std::make_unique<LineViewList>(std::move(excludes), listing.ExcludeHeader()),
                  kFillImages | kFillExpand, mode);
  excludes_->setVisible(anyExcludes);
  parameters_->Fill(std::make_unique<LineViewList>(listing.SettingsList(), std::nullopt), kFillImages | kFillExpand,
                    mode);
}

void EngineFileView::ShowLists() {
  const StepListing& listing = session_.Listing();
  // A non-empty command is recorded before the box is rebuilt, so it appears as the newest item;
  // the edit text is then set to the current command, even an empty one.
  if (!listing.Command().empty()) history_.Record(listing.Command());
  commandBox_->clear();
  for (const CommandHistory::Entry& entry : history_.Entries()) commandBox_->addItem(Text(entry.command));
  commandBox_->setCurrentText(Text(listing.Command()));

  FillTrees();
  const bool hasReference = !listing.ReferenceItems().Empty();
  // Unless the user toggled the dual display in this run, it follows the auto-display option.
  if (!dualChosen_) ShowDual(hasReference && session_.Options().AutoDisplayReference());
  // With no reference items it is hidden regardless; dualChosen_ stays set, so a later step with
  // reference items keeps it hidden instead of following the option.
  if (!hasReference) ShowDual(false);
  // Refreshes the path line from the files tree's caret, and the buttons with it.
  SelectionEdited(*files_);
}

void EngineFileView::ApplyDisplayMode() {
  const int mode = session_.Options().DisplayModeBits();
  for (EngineTree* tree : {files_, reference_, excludes_, parameters_}) tree->Model().SetDisplayMode(mode);
}

void EngineFileView::SetWaiting(bool waiting) {
  waiting_ = waiting;
  // Trees take input only while the step waits, hence the inverse.
  for (EngineTree* tree : {files_, reference_, excludes_, parameters_}) tree->SetBusy(!waiting);
  UpdateButtons();
  if (waiting) {
    // When a wait starts, keyboard focus goes to the focus-side tree before the beep check.
    FocusTree().setFocus(Qt::OtherFocusReason);
    Beep();
  }
}

void EngineFileView::Beep() {
  // Once a run, the first time it waits for the user on an action.
  const StepListing& listing = session_.Listing();
  // No beep if one was given already in this run, if the option is off, or if the run's confirm
  // option is 0.
  if (beeped_ || !session_.Options().BeepOnInput() || listing.Options().confirm == 0) return;
  const FileAction pending = listing.Pending();
  // There is also no beep when nothing is pending or when the pending action would touch none of
  // the listed items.
  if (pending == FileAction::kNone || SelectionFor(listing.Items(), pending).Empty()) return;
  beeped_ = true;
  session_.Port().Beep();
}

void EngineFileView::ShowDual(bool shown) {
  dual_ = shown;
  reference_->setVisible(shown);
  // Showing the reference tree makes it the focus side, and hiding it returns that role to files.
  rightFocus_ = shown;
}

void EngineFileView::SelectionEdited(EngineTree& tree) {
  const long long caret = tree.CaretRow();
  ViewList* list = tree.Model().List();
  // The line is cleared when there is no caret, no list, or when the caret row lies outside the
  // list.
  const bool shown = caret >= 0 && list != nullptr && list->Holds(static_cast<std::size_t>(caret));
  selectedLine_->setText(shown ? Text(list->FullPath(static_cast<std::size_t>(caret))) : QString());
  UpdateButtons();
}

void EngineFileView::UpdateButtons() {
  const StepListing& listing = session_.Listing();
  // Outside a wait the step counts as busy, and every button gated on busy below is disabled.
  const bool busy = !waiting_;
  const FileAction pending = listing.Pending();
  const ActionSelection selection = SelectionFor(listing.Items(), pending);
  Button(kActionButton).setText(Text(ActionCaption(pending, !selection.Empty())));
  Button(kActionButton).setEnabled(!busy);

  const bool confirm = listing.Options().confirm != 0;
  Button(kConfirmButton).setText(confirm ? "Remove Confirm" : "Add Confirm");
  // Confirm is disabled only for a pending Delete that the listing does not allow without
  // confirmation, and it ignores busy.
  Button(kConfirmButton).setEnabled(!(pending == FileAction::kDelete && !listing.NoConfirmDeleteAllowed()));

  EngineTree& tree = FocusTree();
  const ViewList* list = tree.Model().List();
  // With no list every count is zero, so ReSelect All and Unselect All are disabled.
  const SelectionCounts counts = list != nullptr ? CountSelection(*list) : SelectionCounts{};
  const bool right = rightFocus_ && dual_;
  Button(kReselectButton).setText(Text(SideCaption("ReSelect All", dual_, right)));
  // ReSelect All needs remembered rows whose count differs from the selected count: 5 remembered
  // with 5 selected disables it, while 5 with 3 enables it.
  Button(kReselectButton).setEnabled(!busy && counts.remembered != 0 && counts.remembered != counts.selected);
  Button(kUnselectButton).setText(Text(SideCaption("Unselect All", dual_, right)));
  Button(kUnselectButton).setEnabled(!busy && counts.selected != 0);
  const bool anyRows = list != nullptr && list->Size() != 0;
  Button(kExpandButton).setText(Text(SideCaption("Expand All", dual_, right)));
  Button(kExpandButton).setEnabled(!busy && anyRows);
  Button(kCollapseButton).setText(Text(SideCaption("Collapse All", dual_, right)));
  Button(kCollapseButton).setEnabled(!busy && anyRows);

  const EngineOptions& options = listing.Options();
  Button(kDualButton).setText(Text(DualCaption(dual_, options.referenceCompare, options.copy)));
  Button(kDualButton).setEnabled(!busy && !listing.ReferenceItems().Empty());
  // Cancel stays enabled whether or not the step waits.
  Button(kCancelButton).setEnabled(true);
  ShowVersionsNote(pending, selection.files);
}

void EngineFileView::ShowVersionsNote(FileAction pending, std::uint64_t files) {
  // Days come from the run state only while waiting; otherwise the value is 0, which yields an
  // empty note.
  const int days = waiting_ ? session_.RunState().CurrentVersionDays() : 0;
  QString note;
  if (days > 0 && pending == FileAction::kDelete) {
    // Example: 3 files and 30 days give "would delete 3 files, would keep 3 versions (in
    // .Vellory2Versions for 30 days)"; with 1 file both plural s are dropped.
    note = QString("would delete %1 file%2, would keep %1 version%2 (in .Vellory2Versions for %3 days)")
               .arg(files)
               .arg(files == 1 ? "" : "s")
               .arg(days);
  } else if (days > 0 && pending == FileAction::kCopy) {
    note =
        QString("a backup copy that a copy replaces is kept as a version (in .Vellory2Versions for %1 days)").arg(days);
  }
  Button(kActionButton).setToolTip(note);
  // The second progress line is free while the step waits; its note goes once the step acts.
  if (!note.isEmpty() || Progress(1).Text() == versionsNote_) Progress(1).SetProgress(note, -1, false);
  // The remembered note lets the next call tell whether the line still shows it, so progress text
  // written meanwhile is not wiped by an empty note.
  versionsNote_ = note;
}

void EngineFileView::ButtonCommand(int id) {
  // Button commands act only while the step waits.
  if (!waiting_) return;
  EngineTree& tree = FocusTree();
  ViewList* list = tree.Model().List();
  UserInterface& port = session_.Port();
  switch (id) {
    case kReselectButton:
    case kUnselectButton:
      if (list == nullptr) break;
      port.SetBusyText(id == kReselectButton ? "Selecting" : "Unselecting");
      if (id == kReselectButton)
        ReselectAll(*list);
      else
        UnselectAll(*list);
      // The flags were changed in the list itself, and Changed repaints and signals the edit.
      tree.Changed();
      port.SetBusyText("");
      break;
    case kExpandButton:
      port.SetBusyText("Expanding");
      tree.expandAll();
      // Expand puts the caret back on the row it held before the last collapse, if there was one;
      // -1 means there was no caret.
      if (collapsedCaret_ && *collapsedCaret_ >= 0) tree.SetCaretRow(static_cast<std::size_t>(*collapsedCaret_));
      collapsedCaret_.reset();
      port.SetBusyText("");
      break;
    case kCollapseButton:
      port.SetBusyText("Collapsing");
      collapsedCaret_ = tree.CaretRow();
      // The caret goes to row 0 first, because that first row stays visible once everything
      // collapses.
      tree.SetCaretRow(0);
      tree.collapseAll();
      port.SetBusyText("");
      break;
    case kDualButton:
      // The flag lasts for the run, so ShowLists stops applying the auto-display option.
      dualChosen_ = true;
      ShowDual(!dual_);
      // ShowDual moved the focus side, so keyboard focus follows it.
      FocusTree().setFocus(Qt::OtherFocusReason);
      break;
    default: return;
  }
  // Each handled command ends by refreshing the path line and the buttons for the focus side,
  // which the dual button may have changed.
  SelectionEdited(FocusTree());
}

void EngineFileView::KeyboardKey(int place) {
  // place indexes KeyboardLine::kKeys: 0 and 1 toggle sticky Ctrl and Shift, 2 to 5 send Home,
  // End, Up and Down, and later places send their character.
  const QString keys = QString::fromLatin1(KeyboardLine::kKeys);
  if (place < 0 || place >= keys.size()) return;
  if (place == 0 || place == 1) {
    (place == 0 ? stickyCtrl_ : stickyShift_) = !(place == 0 ? stickyCtrl_ : stickyShift_);
    // Sticky flags stay set across keys; only another click on place 0 or 1 clears them, and Clear
    // leaves them alone.
    keyboard_->SetSticky(stickyCtrl_, stickyShift_);
    return;
  }
  // Keys go to whichever of files or reference has focus; otherwise they go to the focus-side
  // tree, which is given focus first.
  EngineTree* tree = files_->hasFocus() ? files_ : (reference_->hasFocus() ? reference_ : nullptr);
  if (tree == nullptr) {
    tree = &FocusTree();
    tree->setFocus(Qt::OtherFocusReason);
  }
  static constexpr Qt::Key kMoves[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down};
  const QChar c = keys[place];
  Qt::Key key;
  QString text;
  if (place < 6) {
    key = kMoves[place - 2];
  } else {
    key = static_cast<Qt::Key>(c.unicode());  // Qt::Key_0.. and Qt::Key_A.. are the characters' codes
    // Without sticky Shift the text is lower case, while the key code stays the character's own
    // code.
    text = stickyShift_ ? QString(c) : QString(c.toLower());
  }
  Qt::KeyboardModifiers modifiers;
  if (stickyCtrl_) modifiers |= Qt::ControlModifier;
  if (stickyShift_) modifiers |= Qt::ShiftModifier;
  if (stickyCtrl_) text.clear();
  // As the keyboard sends it: the sticky keys around the key's press and release.
  const auto send = [tree](QEvent::Type type, int k, Qt::KeyboardModifiers m, const QString& t) {
    QKeyEvent event(type, k, m, t);
    QApplication::sendEvent(tree, &event);
  };
  // Modifier presses come first, Ctrl before Shift, and their releases come last in reverse order;
  // each modifier event carries the state after it, so the final Ctrl release has no modifiers.
  if (stickyCtrl_) send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, {});
  if (stickyShift_) send(QEvent::KeyPress, Qt::Key_Shift, modifiers, {});
  send(QEvent::KeyPress, key, modifiers, text);
  send(QEvent::KeyRelease, key, modifiers, text);
  if (stickyShift_) send(QEvent::KeyRelease, Qt::Key_Shift, modifiers & ~Qt::ShiftModifier, {});
  if (stickyCtrl_) send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, {});
}

}  // namespace v2
