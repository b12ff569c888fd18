/*
 * DriveMaskBoxes binds 26 check boxes to one mask string that it holds by reference in the
 * session's control-file editing state. Show copies the mask into the boxes; a click rebuilds the
 * whole mask from the boxes, and All or No replaces the mask and redraws; either way Changed is
 * emitted. AllowedDrivesDialog builds three such groups over the source, backup and multiple
 * masks, marks the content changed on any Changed, and keeps a copy at Open that DropChanges
 * restores. AllowedMultipleDrivesDialog edits only the multiple mask live and restores its copy on
 * reject. Both Run functions call DrivesChanged after the dialog closes, whatever its result.
 */
#include "dialogs/allowed_drives_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/drive_mask.h"
#include "session/vellory2_session.h"

namespace v2 {

namespace {

// 26 letters in two rows of 13: A-M in row 0 and N-Z in row 1, so index 13 ('N') lands at row 1,
// column 0.
constexpr int kBoxesPerRow = 13;
const QString kAllBackup = QStringLiteral("All Backup Drive Letters");
const QString kNoBackup = QStringLiteral("No Backup Drive Letters");

}  // namespace

DriveMaskBoxes::DriveMaskBoxes(QGroupBox& group, std::string& mask, const QString& allText, const QString& noText)
    : QObject(&group), mask_(mask) {
  auto* layout = new QVBoxLayout(&group);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 26; ++i) {
    auto* box = new QCheckBox(QString(QChar('A' + i)), &group);
    box->setObjectName(QStringLiteral("drive%1").arg(QChar('A' + i)));
    grid->addWidget(box, i / kBoxesPerRow, i % kBoxesPerRow);
    // clicked is emitted only by the user, not by setChecked, so Show redrawing the boxes never
    // rewrites the mask.
    connect(box, &QCheckBox::clicked, this, [this] { TakeBoxes(); });
    boxes_[static_cast<std::size_t>(i)] = box;
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  auto* all = new QPushButton(allText, &group);
  auto* none = new QPushButton(noText, &group);
  all->setObjectName(QStringLiteral("all"));
  none->setObjectName(QStringLiteral("none"));
  // Keeps these buttons from becoming the default button when focused, so Enter still goes to the
  // dialog's own default button.
  all->setAutoDefault(false);
  none->setAutoDefault(false);
  buttons->addWidget(all);
  buttons->addWidget(none);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(all, &QPushButton::clicked, this, [this] { SetAll(true); });
  connect(none, &QPushButton::clicked, this, [this] { SetAll(false); });
}

void DriveMaskBoxes::Show() {
  for (int i = 0; i < 26; ++i)
    boxes_[static_cast<std::size_t>(i)]->setChecked(MaskAllows(mask_, static_cast<char>('A' + i)));
}

void DriveMaskBoxes::TakeBoxes() {
  // Rebuilt from scratch each click starting from kNoDrives, with letter i written at position i:
  // with C and E checked, position 2 holds 'C' and position 4 holds 'E'.
  std::string mask(kNoDrives);
  for (int i = 0; i < 26; ++i)
    if (boxes_[static_cast<std::size_t>(i)]->isChecked())
      mask[static_cast<std::size_t>(i)] = static_cast<char>('A' + i);
  mask_ = mask;
  emit Changed();
}

// The mask is replaced first and Show then moves the boxes to it; this does not call TakeBoxes
// back, because setChecked emits no clicked.
void DriveMaskBoxes::SetAll(bool allowed) {
  mask_ = std::string(allowed ? kAllDrives : kNoDrives);
  Show();
  emit Changed();
}

// ---- AllowedDrivesDialog -------------------------------------------------------

AllowedDrivesDialog::AllowedDrivesDialog(Vellory2Session& session, QWidget* parent, DialogHooks hooks)
    : ControlFileDialog(session, parent, QStringLiteral("Select Allowed Source and Backup Drive Letters"),
                        WindowPositions::kAllowedDrives, QSize(400, 300), std::move(hooks)) {
  // Each DriveMaskBoxes keeps a reference to one member of this struct, so edits land directly in
  // the session's control-file state.
  AllowedDrives& allowed = Editing().Allowed();
  // Adds each group to the body in creation order: source, backup, multiple.
  const auto group = [this](const QString& title, const QString& name) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(name);
    Body()->addWidget(box);
    return box;
  };
  source_ = new DriveMaskBoxes(*group(QStringLiteral("Allowed Source Drive Letters"), QStringLiteral("source")),
                               allowed.source, QStringLiteral("All Source Drive Letters"),
                               QStringLiteral("No Source Drive Letters"));
  backup_ = new DriveMaskBoxes(*group(QStringLiteral("Allowed Backup Drive Letters"), QStringLiteral("backup")),
                               allowed.backup, kAllBackup, kNoBackup);
  multiple_ =
      new DriveMaskBoxes(*group(QStringLiteral("Allowed Multiple Backup Drive Letters"), QStringLiteral("multiple")),
                         allowed.multiple, kAllBackup, kNoBackup);
  Body()->addStretch(1);
  for (DriveMaskBoxes* boxes : {source_, backup_, multiple_}) {
    // Any box or button change marks the content changed and refreshes the titles, which enables
    // Save and Reload.
    connect(boxes, &DriveMaskBoxes::Changed, this, [this] {
      Editing().Changes().content = true;
      ShowTitles();
    });
  }
}

// Also runs as ReloadContent. It reads the whole file when one is valid and uses the default masks
// otherwise, then shows them. The change flag is cleared only after the boxes were set, and kept_
// then holds the masks as shown for DropChanges.
void AllowedDrivesDialog::Open() {
  ControlFileEditing& editing = Editing();
  if (editing.File().Valid()) {
    editing.ReadWhole();
  } else {
    editing.Allowed() = AllowedDrives{};
  }
  for (DriveMaskBoxes* boxes : {source_, backup_, multiple_}) boxes->Show();
  editing.Changes().content = false;
  ShowTitles();
  kept_ = editing.Allowed();
}

// Saving counts as failed only for a negative Write result.
bool AllowedDrivesDialog::SaveTo(const std::string& windowsPath) {
  const ControlLines lines = Control().Lines();
  return Editing().Write(lines, false, windowsPath) >= 0;
}

void AllowedDrivesDialog::DropChanges() {
  // The masks as the dialog found them, which is what it read.
  Editing().Allowed() = kept_;
  // This replaces the base behaviour, which reloads the file's lines; here only the three masks
  // are put back.
  Editing().Changes().content = false;
}

// ---- AllowedMultipleDrivesDialog -----------------------------------------------

AllowedMultipleDrivesDialog::AllowedMultipleDrivesDialog(Vellory2Session& session, QWidget* parent, int instanceOffset)
    : PlacedDialog(session, parent, WindowPositions::kAllowedMultipleBackupDrives, QSize(400, 200), instanceOffset) {
  setWindowTitle(QStringLiteral("Select Allowed Multiple Backup Drive Letters"));
  // The boxes edit the session's multiple mask in place, so the change is visible before Done;
  // kept_ is the copy that reject puts back.
  std::string& mask = session_.ControlEditing().Allowed().multiple;
  kept_ = mask;
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Allowed Multiple Backup Drive Letters"), this);
  layout->addWidget(group);
  multiple_ = new DriveMaskBoxes(*group, mask, kAllBackup, kNoBackup);
  multiple_->Show();
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* done = new QPushButton(QStringLiteral("Done"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  done->setObjectName(QStringLiteral("done"));
  done->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(done);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

// Cancel, Escape and closing all come here and restore the mask; Done accepts and keeps the edit.
void AllowedMultipleDrivesDialog::reject() {
  session_.ControlEditing().Allowed().multiple = kept_;
  QDialog::reject();
}

int RunAllowedDrives(Vellory2Session& session, QWidget* parent, const DialogHooks& hooks) {
  AllowedDrivesDialog dialog(session, parent, hooks);
  dialog.Open();
  const int result = dialog.exec();
  // Called after every close, accepted or not, because the masks in memory may differ from what
  // the drive list was built from.
  session.DrivesChanged();
  return result;
}

int RunAllowedMultipleDrives(Vellory2Session& session, QWidget* parent, const DialogHooks& hooks) {
  AllowedMultipleDrivesDialog dialog(session, parent, hooks.instanceOffset);
  const int result = dialog.exec();
  session.DrivesChanged();
  return result;
}

}  // namespace v2
