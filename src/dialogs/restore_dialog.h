#pragma once
// File > Restore: what to get back from the backup drive (folders of the
// backup as a tree; none chosen means the control file's Copy folders), as
// the backup was when (now, or before one of the runs the versions hold),
// and where to (the original place or a folder). The plan is listed for
// confirmation before anything is copied; the restore shows its progress,
// can be cancelled, and keeps the window painting.

#include <QDialog>

#include <cstdint>
#include <optional>
#include <vector>

#include "session/backup_restore.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTreeView;
class QFileSystemModel;

namespace v2 {

class Vellory2Session;

class RestoreDialog : public QDialog {
  Q_OBJECT

 public:
  RestoreDialog(Vellory2Session& session, QWidget* parent = nullptr);

  // The choice the dialog's fields make.
  BackupRestore::Choice Choice() const;
  // Plans, asks, restores; the dialog stays open for another restore.
  void Restore();

  QComboBox& Times() const { return *times_; }
  QTreeView& Tree() const { return *tree_; }
  QRadioButton& IntoFolder() const { return *intoFolder_; }
  QLineEdit& Folder() const { return *folder_; }
  QCheckBox& ReplaceNewer() const { return *replaceNewer_; }

 private:
  // Whether to go ahead with the plan: its list and totals, Yes/No.
  bool Confirm(const RestorePlan& plan);
  void ShowResult(const RestoreResult& result, const RestorePlan& plan);

  Vellory2Session& session_;
  char source_ = ' ';
  char backup_ = ' ';
  QString backupRoot_;
  std::vector<std::optional<std::int64_t>> atTimes_;  // per entry of times_
  QFileSystemModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
  QComboBox* times_ = nullptr;
  QRadioButton* intoFolder_ = nullptr;
  QLineEdit* folder_ = nullptr;
  QCheckBox* replaceNewer_ = nullptr;
};

}  // namespace v2
