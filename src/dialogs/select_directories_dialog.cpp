/*
 * Shows the directory tree held by the control-file editing state as a checkable QTreeWidget, and
 * turns the user's checks, expansions and collapses into calls on that state. The editing tree is
 * a flat node list in which each node carries a depth, and AddItems rebuilds the widget from it
 * recursively. Each item keeps its node's full path under kPathRole, and NodeOf maps an item back
 * to its node through Tree().Find. When a change alters the node list, the widget is rebuilt
 * through a queued Refill, and the same directory is then selected again by its path.
 */
#include "dialogs/select_directories_dialog.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include "session/vellory2_session.h"

namespace v2 {

namespace {

// Items store their node's full path under this role; both ItemOf and NodeOf look items up by it.
constexpr int kPathRole = Qt::UserRole;

// Takes the text after the last backslash, so "C:\Data\Old" shows as "Old", and a path with no
// backslash is shown whole.
QString Label(const std::string& path) {
  const auto cut = path.find_last_of('\\');
  return QString::fromStdString(cut == std::string::npos ? path : path.substr(cut + 1));
}

}  // namespace

SelectDirectoriesDialog::SelectDirectoriesDialog(Vellory2Session& session, QWidget* parent, DialogHooks hooks)
    : ControlFileDialog(session, parent, QStringLiteral("Select Backup Directories"),
                        WindowPositions::kSelectBackupDirectories, QSize(400, 300), std::move(hooks)) {
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("directories"));
  tree_->setHeaderHidden(true);
  tree_->setUniformRowHeights(true);
  Body()->addWidget(tree_);
  resize(480, 520);
  // itemChanged fires for any data change of an item, not only for a check; CheckChanged ignores
  // calls where the check already matches the node.
  connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { CheckChanged(item); });
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Expanded(item); });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { Collapsed(item); });
}

// The lines are reloaded only from a valid control file, and the tree is then marked from them
// before it is filled; the selection flag is cleared afterwards so that a freshly opened tree
// counts as unchanged.
void SelectDirectoriesDialog::Open() {
  ControlFileEditing& editing = Editing();
  if (editing.File().Valid()) editing.LoadLines();
  editing.MarkTree();
  Fill();
  editing.Changes().selection = false;
  ShowTitles();
}

void SelectDirectoriesDialog::Fill() {
  // Blocking signals stops the setCheckState and setExpanded calls below from re-entering
  // CheckChanged and Expanded while the tree is half built.
  const QSignalBlocker quiet(tree_);
  tree_->setUpdatesEnabled(false);
  tree_->clear();
  // The root is labelled with the source letter in upper case, e.g. 'c' gives "C:". It has no path
  // data, so NodeOf skips it by pointer.
  root_ = new QTreeWidgetItem(tree_, {QStringLiteral("%1:").arg(QChar(SourceLetter()).toUpper())});
  // Depth 0 lets every node with depth 1 or more be placed under the root.
  AddItems(root_, 0, 0);
  root_->setExpanded(true);
  tree_->setUpdatesEnabled(true);
  tree_->setCurrentItem(root_);
}

// The node list is in preorder. For depths [1,2,2,1], item A takes node 0, and the recursive call
// AddItems(A,1,1) adds nodes 1 and 2 under A and returns 3. Node 3 then becomes sibling B, and the
// last call returns 4, the list size.
std::size_t SelectDirectoriesDialog::AddItems(QTreeWidgetItem* parent, std::size_t first, int depth) {
  const auto& nodes = Editing().Tree().Nodes();
  std::size_t i = first;
  while (i < nodes.size() && nodes[i].depth > depth) {
    const SelectionNode& node = nodes[i];
    auto* item = new QTreeWidgetItem(parent, {Label(node.text)});
    item->setData(0, kPathRole, QString::fromStdString(node.text));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, node.checked ? Qt::Checked : Qt::Unchecked);
    // Subdirectories are looked for only when the user opens a directory.
    item->setChildIndicatorPolicy(node.expanded || !node.mayHoldFolders
                                      ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                      : QTreeWidgetItem::ShowIndicator);
    // The recursion consumes all of this node's descendants and resumes at the first node that is
    // not deeper.
    i = AddItems(item, i + 1, node.depth);
    if (node.expanded) item->setExpanded(true);
  }
  return i;
}

// Walks every item in order and returns the first whose path matches without regard to case.
QTreeWidgetItem* SelectDirectoriesDialog::ItemOf(const QString& path) const {
  for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it)
    if ((*it)->data(0, kPathRole).toString().compare(path, Qt::CaseInsensitive) == 0) return *it;
  return nullptr;
}

void SelectDirectoriesDialog::Refill(const QString& path) {
  // Qt is still busy with the item that changed: rebuild once it is done.
  QMetaObject::invokeMethod(
      this,
      [this, path] {
        Fill();
        // If the directory is no longer shown, the root stays current, as set by Fill.
        Select(path);
        ShowTitles();
      },
      Qt::QueuedConnection);
}

void SelectDirectoriesDialog::Select(const QString& path) {
  if (QTreeWidgetItem* item = ItemOf(path)) {
    tree_->setCurrentItem(item);
    tree_->scrollToItem(item);
  }
}

std::optional<std::size_t> SelectDirectoriesDialog::NodeOf(const QTreeWidgetItem* item) {
  // Null and the root have no node; any other item is found by its stored path.
  if (item == nullptr || item == root_) return std::nullopt;
  return Editing().Tree().Find(item->data(0, kPathRole).toString().toStdString());
}

void SelectDirectoriesDialog::CheckChanged(QTreeWidgetItem* item) {
  const auto index = NodeOf(item);
  if (!index) return;
  ControlFileEditing& editing = Editing();
  const SelectionNode& node = editing.Tree().Nodes()[*index];
  // Partially checked counts as unchecked here.
  const bool checked = item->checkState(0) == Qt::Checked;
  if (checked == node.checked) return;
  editing.Changes().selection = true;
  // Checking an open directory checks what it holds instead: scanned afresh.
  const bool rescanned = checked && node.expanded;
  // Both `rescanned` and the path are taken before CheckDirectory, because `node` refers into the
  // node list that a rescan rebuilds.
  const QString path = QString::fromStdString(node.text);
  editing.CheckDirectory(*index, checked);
  if (rescanned) Refill(path);
  ShowTitles();
}

void SelectDirectoriesDialog::Expanded(QTreeWidgetItem* item) {
  const auto index = NodeOf(item);
  if (!index) return;
  ControlFileEditing& editing = Editing();
  // An item that is already expanded in the model, such as one re-expanded while the widget
  // catches up, changes nothing.
  if (editing.Tree().Nodes()[*index].expanded) return;
  editing.Changes().selection = true;
  const QString path = item->data(0, kPathRole).toString();
  editing.ExpandDirectory(*index);
  // The new child nodes only become items through a rebuild, which is queued until Qt leaves the
  // expand signal.
  Refill(path);
}

void SelectDirectoriesDialog::Collapsed(QTreeWidgetItem* item) {
  const auto index = NodeOf(item);
  if (!index) return;
  ControlFileEditing& editing = Editing();
  if (!editing.Tree().Nodes()[*index].expanded) return;
  editing.Changes().selection = true;
  const QString path = item->data(0, kPathRole).toString();
  editing.CollapseDirectory(*index);
  // A collapse changes the node list, so the widget is rebuilt as it is after an expansion.
  Refill(path);
}

bool SelectDirectoriesDialog::SaveTo(const std::string& windowsPath) {
  const ControlLines lines = Control().Lines();
  // A Write result below zero counts as failure; the tree is refilled either way.
  const bool saved = Editing().Write(lines, true, windowsPath) >= 0;
  // The writer marks the tree again from what it wrote.
  Fill();
  return saved;
}

// A reload rereads the control lines and remarks the tree, as on opening.
void SelectDirectoriesDialog::ReloadContent() { Open(); }

int RunSelectBackupDirectories(Vellory2Session& session, QWidget* parent, const DialogHooks& hooks) {
  SelectDirectoriesDialog dialog(session, parent, hooks);
  // The dialog is filled before exec so that it opens already showing the tree.
  dialog.Open();
  return dialog.exec();
}

}  // namespace v2
