#include "dialogs/select_directories_dialog.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include "session/vellory2_session.h"

namespace v2 {

namespace {

constexpr int kPathRole = Qt::UserRole;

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
  connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { CheckChanged(item); });
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Expanded(item); });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { Collapsed(item); });
}

void SelectDirectoriesDialog::Open() {
  ControlFile& control = Control();
  if (control.Valid()) control.LoadControlLines(control.Path());
  session_.Backup().tree.MarkTreeFromControlLines(control.Lines(), SourceLetter(), control.Changes());
  Fill();
  control.Changes().selection = false;
  ShowTitles();
}

void SelectDirectoriesDialog::Fill() {
  const QSignalBlocker quiet(tree_);
  tree_->setUpdatesEnabled(false);
  tree_->clear();
  root_ = new QTreeWidgetItem(tree_, {QStringLiteral("%1:").arg(QChar(SourceLetter()).toUpper())});
  AddItems(root_, 0, 0);
  root_->setExpanded(true);
  tree_->setUpdatesEnabled(true);
  tree_->setCurrentItem(root_);
}

std::size_t SelectDirectoriesDialog::AddItems(QTreeWidgetItem* parent, std::size_t first, int depth) {
  const auto& nodes = session_.Backup().tree.Nodes();
  std::size_t i = first;
  while (i < nodes.size() && nodes[i].depth > depth) {
    const SelectionNode& node = nodes[i];
    auto* item = new QTreeWidgetItem(parent, {Label(node.text)});
    item->setData(0, kPathRole, QString::fromStdString(node.text));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, node.checked ? Qt::Checked : Qt::Unchecked);
    // Subdirectories are looked for only when the user opens a directory.
    item->setChildIndicatorPolicy(node.expanded ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                                : QTreeWidgetItem::ShowIndicator);
    i = AddItems(item, i + 1, node.depth);
    if (node.expanded) item->setExpanded(true);
  }
  return i;
}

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

std::optional<std::size_t> SelectDirectoriesDialog::NodeOf(const QTreeWidgetItem* item) const {
  if (item == nullptr || item == root_) return std::nullopt;
  return session_.Backup().tree.Find(item->data(0, kPathRole).toString().toStdString());
}

void SelectDirectoriesDialog::CheckChanged(QTreeWidgetItem* item) {
  const auto index = NodeOf(item);
  if (!index) return;
  SelectionTree& tree = session_.Backup().tree;
  SelectionNode& node = tree.Nodes()[*index];
  const bool checked = item->checkState(0) == Qt::Checked;
  if (checked == node.checked) return;
  Control().Changes().selection = true;
  node.checked = checked;
  if (checked && node.expanded) {
    // Checking an open directory checks what it holds instead: scanned afresh.
    const QString path = QString::fromStdString(node.text);
    tree.CollapseNode(*index);
    tree.ExpandNode(*index, SourceLetter());
    Refill(path);
  }
  ShowTitles();
}

void SelectDirectoriesDialog::Expanded(QTreeWidgetItem* item) {
  const auto index = NodeOf(item);
  if (!index) return;
  SelectionTree& tree = session_.Backup().tree;
  if (tree.Nodes()[*index].expanded) return;
  Control().Changes().selection = true;
  const QString path = item->data(0, kPathRole).toString();
  tree.ExpandNode(*index, SourceLetter());
  Refill(path);
}

void SelectDirectoriesDialog::Collapsed(QTreeWidgetItem* item) {
  const auto index = NodeOf(item);
  if (!index) return;
  SelectionTree& tree = session_.Backup().tree;
  if (!tree.Nodes()[*index].expanded) return;
  Control().Changes().selection = true;
  const QString path = item->data(0, kPathRole).toString();
  tree.CollapseNode(*index);
  Refill(path);
}

bool SelectDirectoriesDialog::SaveTo(const std::string& windowsPath) {
  ControlFile& control = Control();
  const ControlLines lines = control.Lines();
  const bool saved = control.WriteControlFile(lines, &session_.Backup().tree, windowsPath, SourceLetter()) >= 0;
  // The writer marks the tree again from what it wrote.
  Fill();
  return saved;
}

void SelectDirectoriesDialog::ReloadContent() { Open(); }

int RunSelectBackupDirectories(Vellory2Session& session, QWidget* parent, const DialogHooks& hooks) {
  SelectDirectoriesDialog dialog(session, parent, hooks);
  dialog.Open();
  return dialog.exec();
}

}  // namespace v2
