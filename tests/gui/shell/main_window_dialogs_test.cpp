// The main window's commands open the control-file and drive dialogs.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

#include "gui_fixture.h"
#include "shell/command_ids.h"

using namespace v2;
using namespace v2::test;

// Each data row pairs a command id with the title of the dialog it must open.
class DialogCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void commandsOpenTheirDialogs_data();
  void commandsOpenTheirDialogs();
  void saveCommandRewritesTheControlFileWithoutADialog();
};

void DialogCommandsTest::commandsOpenTheirDialogs_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("title");
  QTest::newRow("select") << cmd::kSelectDirectories << "Select Backup Directories";
  QTest::newRow("edit") << cmd::kEditControlFile << "Edit Control File";
  QTest::newRow("allowed") << cmd::kAllowedDrives << "Select Allowed Source and Backup Drive Letters";
  QTest::newRow("multiple") << cmd::kAllowedMultipleDrives << "Select Allowed Multiple Backup Drive Letters";
  QTest::newRow("map") << cmd::kMapDrive << "Map Network Drive";
  QTest::newRow("disconnect") << cmd::kDisconnectDrive << "Disconnect Network Drive";
}

void DialogCommandsTest::commandsOpenTheirDialogs() {
  QFETCH(int, id);
  QFETCH(QString, title);
  GuiFixture f;
  MainWindow& window = f.Start(std::string("FILE=") + GuiFixture::kControlFile);
  QString seen;
  // window.Command blocks while the modal dialog runs, so this zero-delay timer fires inside the
  // dialog's loop. It records the active modal dialog's title and rejects it so Command returns.
  QTimer::singleShot(0, [&seen] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      seen = dialog->windowTitle();
      dialog->reject();
    }
  });
  window.Command(id);
  QCOMPARE(seen, title);
  // The command must open its dialog rather than report that it is not available.
  QCOMPARE(f.AskedContaining("not available"), 0);
}

void DialogCommandsTest::saveCommandRewritesTheControlFileWithoutADialog() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  // No control file: nothing to save, nothing asked.
  window.Command(cmd::kSave);
  QCOMPARE(f.asked.size(), std::size_t{0});
  QCOMPARE(f.session->Backup().commands.SetControlFile(GuiFixture::kControlFile), 1);
  window.Command(cmd::kSave);
  // The control file C:\ctl\mine.ini is read back from c/ctl/mine.ini under the fixture's temp
  // dir.
  const std::string text = TempDir::ReadFile(f.dir.Path() + "/c/ctl/mine.ini");
  QVERIFY(text.find("[Comments]\r\n") != std::string::npos);
  QVERIFY(text.find("\"?:\\Data\"") != std::string::npos);
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(DialogCommandsTest)
#include "main_window_dialogs_test.moc"
