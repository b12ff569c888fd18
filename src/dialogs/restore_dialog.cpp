/*
 * Builds the restore dialog: a heading naming the backup and source drives, a folder tree rooted
 * at the backup drive's folder, a list of points in time, the target choice and the replace-newer
 * switch. Restore turns those fields into a BackupRestore::Choice, lets BackupRestore plan it,
 * lists the plan in Confirm and then runs it under a window-modal progress dialog. The progress
 * callbacks pump events and report cancellation back to the run. Failures from planning or running
 * arrive as pending session messages and are shown as warnings, then ShowResult sums up the run.
 */
#include "dialogs/restore_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/clock.h"
#include "platform/text.h"
#include "session/vellory2_session.h"

namespace v2 {

namespace {

// Zero-padded local date and time, so a month of 3 shows as "03".
QString LocalText(std::int64_t utcSeconds) {
  const LocalTime t = UtcSecondsToLocal(utcSeconds);
  return QString::fromStdString(
      Format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second));
}

// "1 file", but "0 files" and "2 files".
QString Files(std::uint64_t count) { return QString("%1 file%2").arg(count).arg(count == 1 ? "" : "s"); }

}  // namespace

RestoreDialog::RestoreDialog(Vellory2Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setWindowTitle("Restore from the Backup");
  const BackupSettings& settings = session.Backup().settings;
  // Drive letters are kept in upper case for both the root lookups and the heading.
  source_ = ToUpperAscii(settings.source);
  backup_ = ToUpperAscii(settings.backup);
  const DriveTable& drives = session.Files().Drives();
  const std::string* backupRoot = drives.Root(backup_);
  const std::string* sourceRoot = drives.Root(source_);
  // Empty when the drive table has no root for the backup letter; the heading then says "no
  // folder" and the tree gets no root.
  backupRoot_ = backupRoot != nullptr ? QString::fromStdString(*backupRoot) : QString();

  auto* layout = new QVBoxLayout(this);
  auto* heading =
      new QLabel(QString("From Backup Drive %1 (%2) to Source Drive %3 (%4)")
                     .arg(QChar(backup_), backupRoot_.isEmpty() ? QString("no folder") : backupRoot_, QChar(source_),
                          sourceRoot != nullptr ? QString::fromStdString(*sourceRoot) : QString("no folder")),
                 this);
  heading->setWordWrap(true);
  layout->addWidget(heading);
  layout->addWidget(new QLabel("&Folders to restore (none chosen: the control file's Copy folders):", this));

  model_ = new QFileSystemModel(this);
  // Hidden folders stay out, and with them the versions folder.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setReadOnly(true);
  tree_ = new QTreeView(this);
  tree_->setModel(model_);
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Only the name column stays; size, type and date are hidden.
  for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->header()->hide();
  // setRootPath starts loading that folder and returns its index, which becomes the top of the
  // tree.
  if (!backupRoot_.isEmpty()) tree_->setRootIndex(model_->setRootPath(backupRoot_));
  tree_->setMinimumHeight(fontMetrics().height() * 12);
  layout->addWidget(tree_, 1);
  // Item 1 is the label added just before the tree (the heading is item 0); inserting widgets
  // above it would change this index.
  qobject_cast<QLabel*>(layout->itemAt(1)->widget())->setBuddy(tree_);

  auto* form = new QFormLayout;
  times_ = new QComboBox(this);
  times_->addItem("As it is now");
  // atTimes_ grows in step with the combo, so a combo index picks its time; "As it is now" maps to
  // no time.
  atTimes_.push_back(std::nullopt);
  BackupRestore restore(session);
  const std::vector<std::int64_t> runs = restore.RunTimes();
  // Newest first; a run's versions hold what was there just before it.
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    times_->addItem("Before the run of " + LocalText(*it));
    // One second before the run: a run at 1000 gives a restore time of 999.
    atTimes_.push_back(*it - 1);
  }
  form->addRow("&Backup as it was:", times_);
  layout->addLayout(form);

  auto* original = new QRadioButton("Restore to the &original place", this);
  original->setChecked(true);
  intoFolder_ = new QRadioButton("Restore into a fol&der:", this);
  folder_ = new QLineEdit(this);
  folder_->setEnabled(false);
  auto* browse = new QPushButton("Bro&wse...", this);
  browse->setEnabled(false);
  // The folder field and Browse are enabled only while "into a folder" is checked; the two radio
  // buttons share a parent and so exclude each other.
  connect(intoFolder_, &QRadioButton::toggled, folder_, &QWidget::setEnabled);
  connect(intoFolder_, &QRadioButton::toggled, browse, &QWidget::setEnabled);
  connect(browse, &QPushButton::clicked, this, [this] {
    // A cancelled folder dialog returns empty and leaves the typed folder unchanged.
    const QString chosen = QFileDialog::getExistingDirectory(this, "Restore into", folder_->text());
    if (!chosen.isEmpty()) folder_->setText(chosen);
  });
  layout->addWidget(original);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(intoFolder_);
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(browse);
  layout->addLayout(folderRow);
  replaceNewer_ = new QCheckBox("Replace &newer files too (each is kept as a version first)", this);
  layout->addWidget(replaceNewer_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* go = buttons->addButton("&Restore...", QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Close);
  go->setDefault(true);
  connect(go, &QPushButton::clicked, this, &RestoreDialog::Restore);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(fontMetrics().averageCharWidth() * 70, fontMetrics().height() * 28);
}

BackupRestore::Choice RestoreDialog::Choice() const {
  BackupRestore::Choice choice;
  // The backup's folders by their place below the drive root, which is the source's too.
  const QDir root(backupRoot_);
  // Each selected folder is made relative to the backup root and written below a "?:\" drive part
  // with backslashes, so a selected <root>/Docs/Work becomes "?:\Docs\Work".
  for (const QModelIndex& index : tree_->selectionModel()->selectedRows())
    choice.paths.push_back(
        "?:\\" +
        QDir::toNativeSeparators(root.relativeFilePath(model_->filePath(index))).replace('/', '\\').toStdString());
  const int at = times_->currentIndex();
  // currentIndex is -1 for an empty combo; out-of-range indexes leave atUtc unset.
  if (at >= 0 && static_cast<std::size_t>(at) < atTimes_.size()) choice.atUtc = atTimes_[static_cast<std::size_t>(at)];
  // Trimmed, so a folder of only spaces counts as empty and Restore refuses it.
  if (intoFolder_->isChecked()) choice.toFolder = folder_->text().trimmed().toStdString();
  choice.replaceNewer = replaceNewer_->isChecked();
  return choice;
}

bool RestoreDialog::Confirm(const RestorePlan& plan) {
  // Items that restore add to the count and bytes, folder items are counted apart, and all others
  // count as left as they are.
  std::uint64_t count = 0, bytes = 0, left = 0, folders = 0;
  QString lines;
  for (const RestoreItem& item : plan.Items()) {
    if (item.Restores()) {
      ++count;
      bytes += item.size;
    } else if (item.action == RestoreItem::kFolder) {
      ++folders;
    } else {
      ++left;
    }
    lines += QString::fromStdString(RestoreItemText(item, true)) + '\n';
  }
  QDialog ask(this);
  ask.setWindowTitle("Restore");
  auto* layout = new QVBoxLayout(&ask);
  // Wrapped: a long folder path must not widen the box past the screen.
  auto* summary =
      new QLabel(QString("Restore %1 (%2 bytes) into %3?\nLeft as they are: %4. Already as in the backup: %5.")
                     .arg(Files(count))
                     .arg(bytes)
                     .arg(QString::fromStdString(plan.TargetRoot()))
                     .arg(Files(left))
                     .arg(Files(plan.Unchanged())),
                 &ask);
  summary->setWordWrap(true);
  layout->addWidget(summary);
  auto* list = new QPlainTextEdit(lines, &ask);
  list->setReadOnly(true);
  list->setLineWrapMode(QPlainTextEdit::NoWrap);
  list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(list, 1);
  auto* buttons = new QDialogButtonBox(&ask);
  QPushButton* yes = buttons->addButton("&Restore", QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  // Restore is enabled only when at least one item restores or is a folder item.
  yes->setEnabled(count + folders > 0);
  yes->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
  layout->addWidget(buttons);
  // The confirmation opens at the dialog's own size.
  ask.resize(width(), height());
  return ask.exec() == QDialog::Accepted;
}

void RestoreDialog::Restore() {
  const BackupRestore::Choice choice = Choice();
  // Checked before planning, so nothing is planned for an unnamed target folder.
  if (intoFolder_->isChecked() && choice.toFolder.empty()) {
    QMessageBox::warning(this, "Restore", "Name the folder to restore into.");
    return;
  }
  BackupRestore restore(session_);
  // A nonzero result means the plan failed; its message is taken from the session and shown, and
  // nothing runs.
  if (restore.Plan(choice) != 0) {
    session_.TakePendingMessage(
        [this](const std::string& text) { QMessageBox::warning(this, "Restore", QString::fromStdString(text)); });
    return;
  }
  const RestorePlan& plan = restore.Planned();
  if (!Confirm(plan)) return;
  // Range is the item count; the dialog appears only when the run lasts longer than 300 ms.
  QProgressDialog progress("Restoring...", "Cancel", 0, static_cast<int>(plan.Items().size()), this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  // Both callbacks process events so the window keeps painting and a Cancel click is seen;
  // returning false stops the run.
  const RestoreResult result = restore.Run(
      [&](std::size_t index, const RestoreItem& item) {
        progress.setValue(static_cast<int>(index));
        progress.setLabelText(QString::fromStdString(RestoreItemText(item, false)));
        QApplication::processEvents();
        return !progress.wasCanceled();
      },
      [&](std::uint64_t, std::uint64_t) {
        QApplication::processEvents();
        return !progress.wasCanceled();
      });
  // Reaching the maximum finishes the progress dialog even after a cancel.
  progress.setValue(progress.maximum());
  // Messages left by the run are shown before the summary.
  session_.TakePendingMessage(
      [this](const std::string& text) { QMessageBox::warning(this, "Restore", QString::fromStdString(text)); });
  ShowResult(result, plan);
}

void RestoreDialog::ShowResult(const RestoreResult& result, const RestorePlan& plan) {
  QString text = QString("Restored %1 (%2 bytes) into %3.")
                     .arg(Files(result.restored))
                     .arg(result.restoredBytes)
                     .arg(QString::fromStdString(plan.TargetRoot()));
  if (result.keptOver > 0)
    text +=
        QString("\nThe %1 replaced are kept in %2.").arg(Files(result.keptOver), QString::fromStdString(result.keptIn));
  if (result.cancelled) text += "\nCancelled: the rest was not restored.";
  for (const std::string& failure : result.failures) text += "\n" + QString::fromStdString(failure);
  // An information box when the result counts as a success, a warning otherwise.
  if (result.Success())
    QMessageBox::information(this, "Restore", text);
  else
    QMessageBox::warning(this, "Restore", text);
}

}  // namespace v2
