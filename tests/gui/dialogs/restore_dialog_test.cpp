// File > Restore: the backup's folders, the run times the versions hold and
// where to restore make the choice the restore is planned from.

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeView>
#include <QtTest>

#include "dialogs/restore_dialog.h"
#include "gui_fixture.h"
#include "platform/version_files.h"

using namespace v2;
using namespace v2::test;

class RestoreDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void theChoiceFollowsTheFields();
};

void RestoreDialogTest::theChoiceFollowsTheFields() {
  GuiFixture f;
  f.dir.WriteFile("e/Data/Mail/inbox.mbox", "inbox");
  // The second run is 86400 seconds, one day, after the first.
  constexpr std::int64_t kRun1 = 1797129000, kRun2 = kRun1 + 86400;
  f.dir.WriteFile("e/.Vellory2Versions/" + VersionStampName(kRun1) + "/Data/a.txt", "a");
  f.dir.WriteFile("e/.Vellory2Versions/" + VersionStampName(kRun2) + "/Data/a.txt", "a");
  // A second stamp folder for kRun2 belongs to the same run, so the list still holds only two
  // runs.
  f.dir.WriteFile("e/.Vellory2Versions/" + VersionStampName(kRun2, 1) + "/Data/a.txt", "a");
  f.session->Backup().settings.source = 'C';
  f.session->Backup().settings.backup = 'E';
  RestoreDialog dialog(*f.session);

  // Now, then each run newest first (its second folder is the same run).
  QCOMPARE(dialog.Times().count(), 3);
  QCOMPARE(dialog.Times().itemText(0), QString("As it is now"));
  QVERIFY(dialog.Times().itemText(1).startsWith("Before the run of "));
  // With nothing chosen, the choice has no paths, no time (the state as it is now), no target
  // folder and replaceNewer off.
  BackupRestore::Choice choice = dialog.Choice();
  QVERIFY(choice.paths.empty());
  QVERIFY(!choice.atUtc.has_value());
  QVERIFY(choice.toFolder.empty());
  QVERIFY(!choice.replaceNewer);

  dialog.Times().setCurrentIndex(1);
  dialog.IntoFolder().setChecked(true);
  QVERIFY(dialog.Folder().isEnabled());
  // The folder text is trimmed, as the choice below shows.
  dialog.Folder().setText(" /tmp/restored ");
  dialog.ReplaceNewer().setChecked(true);
  // The versions folder is hidden; the backup's folders are its own.
  auto* model = qobject_cast<QFileSystemModel*>(dialog.Tree().model());
  const QModelIndex root = dialog.Tree().rootIndex();
  // The file system model loads asynchronously, so its rows are waited for. The single row at the
  // root is Data.
  QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(root) == 1, kHangLimitMs);
  const QModelIndex data = model->index(0, 0, root);
  QCOMPARE(model->fileName(data), QString("Data"));
  // fetchMore asks for Data's children, the Mail folder.
  model->fetchMore(data);
  QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(data) == 1, kHangLimitMs);
  dialog.Tree().selectionModel()->select(model->index(0, 0, data),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  choice = dialog.Choice();
  // The selected folder is given without a drive letter, as ?:\Data\Mail.
  QCOMPARE(choice.paths, (std::vector<std::string>{"?:\\Data\\Mail"}));
  // Item 1 is the newest run, kRun2, and "before" that run means the second before it, kRun2 - 1.
  QCOMPARE(choice.atUtc, std::optional<std::int64_t>(kRun2 - 1));
  QCOMPARE(choice.toFolder, std::string("/tmp/restored"));
  QVERIFY(choice.replaceNewer);
}

QTEST_MAIN(RestoreDialogTest)
#include "restore_dialog_test.moc"
