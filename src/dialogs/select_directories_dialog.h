#pragma once
// Select Backup Directories: the source drive's directories as a tree with
// check boxes, scanned only as far as the user opens it; the checked
// directories become the directory lines of the control file.

#include "dialogs/control_file_dialog.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace v2 {

class SelectDirectoriesDialog : public ControlFileDialog {
  Q_OBJECT

 public:
  SelectDirectoriesDialog(Vellory2Session& session, QWidget* parent, DialogHooks hooks = {});

  // The control lines again (from a valid control file), the tree marked
  // from them and shown.
  void Open();
  QTreeWidget* Tree() const { return tree_; }
  // The item of a directory ("C:\Data"), or nullptr when it is not shown.
  QTreeWidgetItem* ItemOf(const QString& path) const;

 protected:
  bool SaveTo(const std::string& windowsPath) override;
  void ReloadContent() override;

 private:
  void Fill();
  // Items for the nodes from `first` on, while they lie below `depth`;
  // returns the index after the last one used.
  std::size_t AddItems(QTreeWidgetItem* parent, std::size_t first, int depth);
  void Refill(const QString& path);
  void Select(const QString& path);
  std::optional<std::size_t> NodeOf(const QTreeWidgetItem* item);
  void CheckChanged(QTreeWidgetItem* item);
  void Expanded(QTreeWidgetItem* item);
  void Collapsed(QTreeWidgetItem* item);

  QTreeWidget* tree_ = nullptr;
  QTreeWidgetItem* root_ = nullptr;
};

int RunSelectBackupDirectories(Vellory2Session& session, QWidget* parent, const DialogHooks& hooks = {});

}  // namespace v2
