/*
 * Shows the engine's items for the current step as check-box rows and turns button clicks into
 * posted command ids. ShowLists rebuilds the rows from the engine's item list, and each item row
 * keeps its index into that list so ItemChanged can write a check back into the item's selection
 * flags. SetWaiting decides whether such edits are taken and whether the action button is enabled.
 * UpdateButtons recomputes the captions and enabled states from the engine's options, counters and
 * items after each fill, edit and state change.
 */
#include "shell/plain_run_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/backup_settings.h"
#include "engine/action_selection.h"
#include "engine/win32_quillon.h"
#include "shell/command_ids.h"

namespace v2 {

namespace {

// The engine-list index is stored under this role; header rows carry none, which is how
// ItemChanged tells them apart.
constexpr int kItemIndex = Qt::UserRole;

QPushButton* Button(const char* text, int id, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("control%1").arg(id));
  button->setProperty("controlId", id);
  button->setAutoDefault(false);
  return button;
}

// Used only when at least one item is touched by the pending action; kNone and any value not
// listed fall through to "Continue".
const char* ActionCaption(FileAction action) {
  switch (action) {
    case FileAction::kCopy: return "Copy Selected";
    case FileAction::kMove: return "Move Selected";
    case FileAction::kDelete: return "No Recycle Delete Selected";
    case FileAction::kChangeAttributes: return "Change Attributes Selected";
    case FileAction::kNone: break;
  }
  return "Continue";
}

}  // namespace

PlainRunView::PlainRunView(Win32Quillon& engine, const BackupSettings& settings, PostCommand post, QWidget* parent)
    : QWidget(parent), engine_(engine), settings_(settings), post_(std::move(post)) {
  setObjectName("runView");
  command_ = new QLabel(this);
  command_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  list_ = new QListWidget(this);
  list_->setObjectName("control9200");
  action_ = Button("Continue", kActionButton, this);
  confirm_ = Button("Remove Confirm", kConfirmButton, this);
  cancel_ = Button("Cancel", kCancelButton, this);

  // Confirm sits at the left, Cancel and the action button at the right, and the list takes all
  // spare height (stretch 1).
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(confirm_);
  buttons->addStretch(1);
  buttons->addWidget(cancel_);
  buttons->addWidget(action_);
  auto* column = new QVBoxLayout(this);
  column->addWidget(command_);
  column->addWidget(list_, 1);
  column->addLayout(buttons);

  // The buttons act only by posting command ids through post_; the handling belongs to whoever
  // supplied that callback.
  connect(action_, &QPushButton::clicked, this, [this] { post_(cmd::kContinue); });
  connect(confirm_, &QPushButton::clicked, this, [this] { post_(cmd::kToggleConfirm); });
  connect(cancel_, &QPushButton::clicked, this, [this] { post_(cmd::kCancel); });
  // itemChanged also fires for check states set by code, so ItemChanged must be guarded by
  // filling_.
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* row) { ItemChanged(row); });
  UpdateButtons();
}

void PlainRunView::ShowLists() {
  // Raised while rows are added and checked, so the itemChanged signals this causes are not
  // written back into the engine.
  filling_ = true;
  list_->clear();
  command_->setText(QString::fromStdString(engine_.Command()));
  const EngineItemList& items = engine_.Items();
  for (std::size_t i = 0; i < items.Size(); ++i) {
    const EngineItem& item = items[i];
    if (item.flags & kItemRemoved) continue;
    if (item.IsHeader()) {
      list_->addItem(QString::fromStdString(items.HeaderText(item)));
      continue;
    }
    auto* row = new QListWidgetItem(QString::fromStdString(items.SourcePath(item)), list_);
    // The index stored is i in the full list, not the row number: with a header at 0 and an item
    // at 1, row 1 stores 1; if item 1 were removed, item 2 would fill row 1 and store 2.
    row->setData(kItemIndex, static_cast<qulonglong>(i));
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    row->setCheckState(item.Has(kItemSelected) ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
  UpdateButtons();
}

void PlainRunView::ItemChanged(QListWidgetItem* row) {
  // Header rows have no index; an index past the end (the list changed since the fill) is ignored.
  if (filling_ || !row->data(kItemIndex).isValid()) return;
  const auto index = static_cast<std::size_t>(row->data(kItemIndex).toULongLong());
  EngineItemList& items = engine_.Items();
  if (index >= items.Size()) return;
  // Only while the run waits; otherwise the row shows the item again.
  if (!waiting_) {
    filling_ = true;
    row->setCheckState(items[index].Has(kItemSelected) ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    return;
  }
  // Both selection flags are set or cleared together.
  if (row->checkState() == Qt::Checked)
    items[index].flags |= kItemSelected | kItemSelected2;
  else
    items[index].flags &= ~(kItemSelected | kItemSelected2);
  UpdateButtons();
}

void PlainRunView::SetWaiting(bool waiting) {
  waiting_ = waiting;
  UpdateButtons();
}

void PlainRunView::Clear() {
  waiting_ = false;
  list_->clear();
  command_->clear();
  UpdateButtons();
}

void PlainRunView::UpdateButtons() {
  // If any item is touched by the pending action the button names that action, else it reads
  // "Continue"; it is enabled only while the run waits.
  const FileAction action = PendingAction(engine_.Options(), engine_.Counters(), engine_.Cancelled());
  bool selected = false;
  for (const EngineItem& item : engine_.Items().Items()) selected = selected || TouchedBy(item, action);
  action_->setText(selected ? ActionCaption(action) : "Continue");
  action_->setEnabled(waiting_);
  const bool confirm = engine_.Options().confirm != 0;
  confirm_->setText(confirm ? "Remove Confirm" : "Add Confirm");
  // With confirm on and a delete pending, confirm can be removed only if allowNoConfirmDelete is
  // set: confirm=1, kDelete, allow=false gives a disabled button, while with confirm=0 it stays
  // enabled so confirm can always be added back.
  confirm_->setEnabled(!(confirm && action == FileAction::kDelete && !settings_.allowNoConfirmDelete));
}

}  // namespace v2
