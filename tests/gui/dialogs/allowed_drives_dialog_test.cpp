// The allowed-drives dialogs: three masks as boxes, All and No, Cancel that
// restores, Done that asks, and the multiple backup drives alone.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "dialog_support.h"
#include "dialogs/allowed_drives_dialog.h"

using namespace v2;
using namespace v2::test;

// Each slot builds its own GuiFixture, so no state carries over from one test to the next.
class AllowedDrivesTest : public QObject {
  Q_OBJECT

 private slots:
  void opensWithTheMasksOfTheFile();
  void withoutAControlFileTheDefaultsAreShown();
  void cancelRestoresAllThreeMasks();
  void boxClicksRebuildTheMaskAndDoneSaves();
  void doneWithNoKeepsTheNewMasksInMemory();
  void multipleDialogCancelRestoresAndDoneKeeps();
  void theDriveListFollowsTheMasks();
};

namespace {

// Three masks with one character per letter from A to Z: the letter means allowed, "-" means not.
// Source allows C, backup allows E and F, and multiple backup allows F.
constexpr const char* kMasks =
    "[Allowed Drives]\r\nASD=--C-----------------------\r\nABD=----EF--------------------\r\n"
    "AMBD=-----F--------------------\r\n\r\n";

void Load(GuiFixture& f) {
  // The control file puts the mask section between a header "Nightly" and a [Copy] section, so a
  // later save can be checked to keep the sections around the masks.
  f.dir.WriteFile("c/ctl/mine.ini", std::string("[D.EXE]\r\n\"?:\\ctl\"\r\n\r\n[Header]\r\nNightly\r\n\r\n") + kMasks +
                                        "[Copy]\r\n\"?:\\Data\"\r\n");
  // SetControlFile returns 1 when the file is read; the tests rely on the masks coming from this
  // file.
  QCOMPARE(f.session->Backup().commands.SetControlFile(GuiFixture::kControlFile), 1);
}

// Finds a button by object name inside one group; returns null when the group has no such child.
QPushButton* Button(QGroupBox* group, const char* name) { return group->findChild<QPushButton*>(name); }

}  // namespace

void AllowedDrivesTest::opensWithTheMasksOfTheFile() {
  GuiFixture f;
  Load(f);
  // Changed in memory since the file was read: opening reads the file again.
  f.session->Backup().control.Allowed().source = std::string(kAllDrives);
  AllowedDrivesDialog dialog(*f.session, nullptr);
  dialog.Open();
  QVERIFY(dialog.Source().Box('C')->isChecked());
  QVERIFY(!dialog.Source().Box('D')->isChecked());
  QVERIFY(dialog.Backup().Box('E')->isChecked() && dialog.Backup().Box('F')->isChecked());
  QVERIFY(!dialog.Backup().Box('C')->isChecked());
  QVERIFY(dialog.Multiple().Box('F')->isChecked());
  QVERIFY(!dialog.Multiple().Box('E')->isChecked());
  QCOMPARE(dialog.windowTitle(), QString("Select Allowed Source and Backup Drive Letters"));
  QCOMPARE(dialog.HeaderLine()->text(), QString("Nightly"));
}

void AllowedDrivesTest::withoutAControlFileTheDefaultsAreShown() {
  GuiFixture f;
  // No control file is loaded, yet these short in-memory masks are not shown: every source and
  // backup box is checked and no multiple box is.
  f.session->Backup().control.Allowed() = AllowedDrives{"--C", "-", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
  AllowedDrivesDialog dialog(*f.session, nullptr);
  dialog.Open();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    QVERIFY(dialog.Source().Box(letter)->isChecked());
    QVERIFY(dialog.Backup().Box(letter)->isChecked());
    QVERIFY(!dialog.Multiple().Box(letter)->isChecked());
  }
  QCOMPARE(dialog.FileLine()->text(), QString("Open or Create a Control File!"));
}

void AllowedDrivesTest::cancelRestoresAllThreeMasks() {
  GuiFixture f;
  Load(f);
  AllowedDrivesDialog dialog(*f.session, nullptr);
  dialog.Open();
  dialog.show();
  auto* source = dialog.findChild<QGroupBox*>("source");
  auto* backup = dialog.findChild<QGroupBox*>("backup");
  // Each click writes into the session's masks at once, and the content is marked changed, as the
  // checks below show.
  QTest::mouseClick(Button(source, "none"), Qt::LeftButton);
  QTest::mouseClick(Button(backup, "all"), Qt::LeftButton);
  // G joins the F already allowed, giving "-----FG...".
  dialog.Multiple().Box('G')->click();
  const AllowedDrives& allowed = f.session->Backup().control.Allowed();
  QCOMPARE(allowed.source, std::string(kNoDrives));
  QCOMPARE(allowed.backup, std::string(kAllDrives));
  QCOMPARE(allowed.multiple, std::string("-----FG-------------------"));
  QVERIFY(f.session->Backup().control.Changes().content);
  // reject puts back all three masks as they were when the dialog opened and clears the changed
  // flag without asking anything.
  dialog.reject();
  QCOMPARE(allowed.source, std::string("--C-----------------------"));
  QCOMPARE(allowed.backup, std::string("----EF--------------------"));
  QCOMPARE(allowed.multiple, std::string("-----F--------------------"));
  QVERIFY(!f.session->Backup().control.Changes().content);
  QCOMPARE(f.asked.size(), std::size_t{0});
}

void AllowedDrivesTest::boxClicksRebuildTheMaskAndDoneSaves() {
  GuiFixture f;
  Load(f);
  AnswerByTitle(f, {{"Save Changes?", MessageResult::Yes}});
  AllowedDrivesDialog dialog(*f.session, nullptr);
  dialog.Open();
  dialog.show();
  // Clicking E on and then C off leaves only E in the source mask.
  dialog.Source().Box('E')->click();
  dialog.Source().Box('C')->click();
  QCOMPARE(f.session->Backup().control.Allowed().source, std::string("----E---------------------"));
  // Done asks before saving; with "Yes" the file is rewritten with the new ASD, the unchanged ABD
  // and the [Copy] line kept, and the dialog closes.
  dialog.Done();
  QCOMPARE(f.AskedContaining("Save File: \"C:\\ctl\\mine.ini\"?"), 1);
  QVERIFY(!dialog.isVisible());
  const std::string text = TempDir::ReadFile(f.dir.Path() + "/c/ctl/mine.ini");
  QVERIFY(text.find("ASD=----E---------------------\r\n") != std::string::npos);
  QVERIFY(text.find("ABD=----EF--------------------\r\n") != std::string::npos);
  QVERIFY(text.find("\"?:\\Data\"") != std::string::npos);
}

void AllowedDrivesTest::doneWithNoKeepsTheNewMasksInMemory() {
  GuiFixture f;
  Load(f);
  const std::string before = TempDir::ReadFile(f.dir.Path() + "/c/ctl/mine.ini");
  AnswerByTitle(f, {{"Save Changes?", MessageResult::No}});
  AllowedDrivesDialog dialog(*f.session, nullptr);
  dialog.Open();
  dialog.show();
  // Clears every backup box in one call.
  dialog.Backup().SetAll(false);
  // Answered "No": the dialog still closes and the new masks stay in memory, but the file keeps
  // its exact bytes.
  dialog.Done();
  QVERIFY(!dialog.isVisible());
  QCOMPARE(f.session->Backup().control.Allowed().backup, std::string(kNoDrives));
  QCOMPARE(TempDir::ReadFile(f.dir.Path() + "/c/ctl/mine.ini"), before);
}

void AllowedDrivesTest::multipleDialogCancelRestoresAndDoneKeeps() {
  // Runs once per button, each time with a fresh fixture and file.
  for (const bool cancel : {true, false}) {
    GuiFixture f;
    Load(f);
    AllowedMultipleDrivesDialog dialog(*f.session, nullptr);
    QCOMPARE(dialog.windowTitle(), QString("Select Allowed Multiple Backup Drive Letters"));
    dialog.show();
    QVERIFY(dialog.Multiple().Box('F')->isChecked());
    dialog.Multiple().SetAll(true);
    // After all letters are set, the click turns A off again, giving "-BCDEFGHIJKLMNOPQRSTUVWXYZ"
    // when kept.
    dialog.Multiple().Box('A')->click();
    QTest::mouseClick(dialog.findChild<QPushButton*>(cancel ? "cancel" : "done"), Qt::LeftButton);
    QCOMPARE(f.session->Backup().control.Allowed().multiple,
             std::string(cancel ? "-----F--------------------" : "-BCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Neither Cancel nor Done leaves any change flagged on the control file, even when Done keeps
    // a new mask.
    QVERIFY(!f.session->Backup().control.Changes().Any());
  }
}

void AllowedDrivesTest::theDriveListFollowsTheMasks() {
  GuiFixture f;
  Load(f);
  int told = 0;
  f.session->OnDrivesChanged([&told] { ++told; });
  f.session->Backup().drives.ListDrives();
  // F is allowed as a multiple backup drive but the list is empty, as F is not present.
  QCOMPARE(f.session->Backup().drives.MultipleBackupLetters(), std::string());
  // A zero-delay timer fires only once the modal dialog's event loop is running, so it can click
  // All and then Done inside the dialog.
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    QVERIFY(dialog != nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>("all"), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton*>("done"), Qt::LeftButton);
  });
  // Blocks until the timer's Done closes the dialog, which reports Accepted.
  QCOMPARE(RunAllowedMultipleDrives(*f.session, nullptr), int(QDialog::Accepted));
  // E is present and allowed as a backup drive; F is not present.
  QCOMPARE(f.session->Backup().drives.MultipleBackupLetters(), std::string("E"));
  // Closing with Done sends exactly one drives-changed notice.
  QCOMPARE(told, 1);
}

QTEST_MAIN(AllowedDrivesTest)
#include "allowed_drives_dialog_test.moc"
