#pragma once
// The allowed drive letters of the control file: source, backup and
// multiple backup drives as 26 boxes each, and the smaller dialog for the
// multiple backup drives alone.

#include <array>
#include <string>

#include "backup/drive_mask.h"
#include "dialogs/control_file_dialog.h"

class QCheckBox;
class QGroupBox;

namespace v2 {

// 26 boxes A-Z over one drive mask, with the All and No buttons.
class DriveMaskBoxes : public QObject {
  Q_OBJECT

 public:
  DriveMaskBoxes(QGroupBox& group, std::string& mask, const QString& allText, const QString& noText);
  // The boxes follow the mask.
  void Show();
  QCheckBox* Box(char letter) const { return boxes_.at(static_cast<std::size_t>(letter - 'A')); }
  void SetAll(bool allowed);

 signals:
  void Changed();

 private:
  void TakeBoxes();

  std::string& mask_;
  std::array<QCheckBox*, 26> boxes_{};
};

class AllowedDrivesDialog : public ControlFileDialog {
  Q_OBJECT

 public:
  AllowedDrivesDialog(Vellory2Session& session, QWidget* parent, DialogHooks hooks = {});

  // The masks from the control file (the defaults without one), copies kept for Cancel.
  void Open();
  DriveMaskBoxes& Source() { return *source_; }
  DriveMaskBoxes& Backup() { return *backup_; }
  DriveMaskBoxes& Multiple() { return *multiple_; }

 protected:
  bool SaveTo(const std::string& windowsPath) override;
  void ReloadContent() override { Open(); }
  void DropChanges() override;

 private:
  DriveMaskBoxes* source_ = nullptr;
  DriveMaskBoxes* backup_ = nullptr;
  DriveMaskBoxes* multiple_ = nullptr;
  AllowedDrives kept_;
};

class AllowedMultipleDrivesDialog : public PlacedDialog {
  Q_OBJECT

 public:
  AllowedMultipleDrivesDialog(Vellory2Session& session, QWidget* parent, int instanceOffset = 0);
  DriveMaskBoxes& Multiple() { return *multiple_; }
  void reject() override;

 private:
  DriveMaskBoxes* multiple_ = nullptr;
  std::string kept_;
};

// Both close with the masks in memory; the drive list is rebuilt after them.
int RunAllowedDrives(Vellory2Session& session, QWidget* parent, const DialogHooks& hooks = {});
int RunAllowedMultipleDrives(Vellory2Session& session, QWidget* parent, const DialogHooks& hooks = {});

}  // namespace v2
