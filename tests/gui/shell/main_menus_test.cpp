// Menus and commands by id: the popups' texts, ids, separators and pictures,
// the check marks, the Drives popup, the accelerators through the message
// pump, and where messages go.

#include <QAction>
#include <QMenu>
#include <QtTest>

#include "gui_fixture.h"
#include "services/reporter.h"
#include "shell/command_ids.h"
#include "shell/main_menus.h"

using namespace v2;
using namespace v2::test;

namespace {

// The items' texts ("-" for a separator, "+" after a pictured item).
QStringList Items(const QMenu& menu) {
  // One entry per action: "-" for a separator, or the text with "+" appended when the action has
  // an icon. An expected list therefore also pins which items carry pictures.
  QStringList items;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      items << "-";
      continue;
    }
    QString item = action->text();
    if (!action->icon().isNull()) item += "+";
    items << item;
  }
  return items;
}

}  // namespace

// Each slot starts its own fixture. All of them use empty command text except
// statusBarOffShowsMessagesInABox, which loads the control file.
class MenusTest : public QObject {
  Q_OBJECT

 private slots:
  void popupsHoldTheirItems();
  void itemsSendTheirIds_data();
  void itemsSendTheirIds();
  void optionCommandsMoveTheCheckMarks();
  void drivesPopupFollowsTheDriveList();
  void aboutThroughTheAcceleratorsAndThePump();
  void statusBarOffShowsMessagesInABox();
  void busyGuardedCommandsWaitForTheWork();
};

void MenusTest::popupsHoldTheirItems() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  // The whole File popup is compared, so adding, removing or moving any item, separator or icon
  // fails. "&" marks each mnemonic letter.
  QCOMPARE(Items(*window.Menus().Popup(0)),
           (QStringList{"&Open", "-", "&Restore+", "-", "Save&As+", "&Save", "-", "&Print", "-", "&Exit+"}));
  const QStringList options = Items(*window.Menus().Popup(1));
  // The Options and Help popups are checked only by size, first and last item, and a few members.
  QCOMPARE(options.size(), 41);
  QVERIFY(options.contains("&Keep Versions of Deleted and Replaced Files"));
  QCOMPARE(options.first(), QString("&Status Bar"));
  QCOMPARE(options.last(), QString("Save Settings &Now+"));
  QVERIFY(options.contains("Select &Allowed Source, Backup and Multiple Backup Drives"));
  // The tests' home page (VELLORY2_UPDATE_URL) is the one the item names and opens.
  QVERIFY(options.contains("&View 127.0.0.1"));
  const QStringList help = Items(*window.Menus().Popup(3));
  QCOMPARE(help.size(), 21);
  QVERIFY(help.contains("&Getting a File Back+"));
  QCOMPARE(help.first(), QString("Initial &Setup+"));
  QCOMPARE(help.last(), QString("&About ...+"));
}

// Each row pairs a command id with the text of the menu action that Menus().Action finds for it,
// "&" markers included.
void MenusTest::itemsSendTheirIds_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("text");
  QTest::newRow("Open") << cmd::kOpen << "&Open";
  QTest::newRow("Exit") << cmd::kExit << "&Exit";
  QTest::newRow("Status Bar") << cmd::kStatusBar << "&Status Bar";
  QTest::newRow("Checkboxes") << cmd::kDisplayCheckboxes << "File Display &Selected Checkboxes";
  QTest::newRow("Map Network Drive") << cmd::kMapDrive << "&Map Network Drive";
  QTest::newRow("Execute") << cmd::kExecute << "&Execute All Selected Actions";
  QTest::newRow("Internet Test Setup") << cmd::kInternetSetup << "&Internet Test Setup";
  QTest::newRow("Default positions") << cmd::kDefaultPositions << "Default &Windows Size and Position";
  QTest::newRow("Quillon2 Information") << cmd::kHelpQuillon2Information << "&Quillon2 Information";
  QTest::newRow("About") << cmd::kAbout << "&About ...";
}

void MenusTest::itemsSendTheirIds() {
  QFETCH(int, id);
  QFETCH(QString, text);
  GuiFixture f;
  MainWindow& window = f.Start("");
  QAction* action = window.Menus().Action(id);
  // A null result means no menu item carries this id.
  QVERIFY(action != nullptr);
  QCOMPARE(action->text(), text);
}

void MenusTest::optionCommandsMoveTheCheckMarks() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  MainMenus& menus = window.Menus();
  // Reads the check mark of the action that carries the id.
  const auto checked = [&](int id) { return menus.Action(id)->isChecked(); };
  QVERIFY(checked(cmd::kStatusBar));
  window.Command(cmd::kStatusBar);
  QVERIFY(!checked(cmd::kStatusBar));
  QVERIFY(!f.session->Options().StatusBarShown());

  QVERIFY(checked(cmd::kTwelveHour));
  // This goes through the action's own trigger rather than window.Command, so both paths are shown
  // to move the mark.
  menus.Action(cmd::kTwelveHour)->trigger();  // the item itself sends the id
  QVERIFY(!checked(cmd::kTwelveHour));
  QCOMPARE(f.session->DateTime().FormatFlags(), 110);

  // Checkboxes and highlighting: at least one stays on.
  QVERIFY(!checked(cmd::kDisplayCheckboxes));
  QVERIFY(checked(cmd::kDisplayHilighted));
  window.Command(cmd::kDisplayHilighted);
  QVERIFY(checked(cmd::kDisplayCheckboxes));
  QVERIFY(!checked(cmd::kDisplayHilighted));
  window.Command(cmd::kDisplayCheckboxes);
  QVERIFY(!checked(cmd::kDisplayCheckboxes));
  QVERIFY(checked(cmd::kDisplayHilighted));

  // Turning logging on creates vellory2_log.csv in home straight away, and a second command turns
  // it off again.
  window.Command(cmd::kErrorLogging);
  QVERIFY(checked(cmd::kErrorLogging));
  QVERIFY(f.HomeFileExists("vellory2_log.csv"));
  window.Command(cmd::kErrorLogging);
  QVERIFY(!checked(cmd::kErrorLogging));

  // Saved now, and read by the next start.
  window.Command(cmd::kSaveSettings);
  QVERIFY(f.ReadHomeFile("Vellory2.ini").find("DT24") != std::string::npos);
}

void MenusTest::drivesPopupFollowsTheDriveList() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  QMenu& drives = *window.Menus().Popup(2);
  // Two drives by default. The second item has an icon and is the very action found under
  // DriveCommand('E').
  QCOMPARE(drives.actions().size(), 2);
  QVERIFY(drives.actions().at(0)->text().startsWith("C:"));
  QVERIFY(!drives.actions().at(1)->icon().isNull());
  QCOMPARE(window.Menus().Action(cmd::DriveCommand('E')), drives.actions().at(1));

  // Opening the popup rebuilds it from the drive list.
  f.dir.MakeDir("g");
  f.UseDrives("CEG");
  // Emitting aboutToShow directly runs the rebuild without opening the menu on screen.
  emit drives.aboutToShow();
  QCOMPARE(drives.actions().size(), 3);
  QVERIFY(window.Menus().Action(cmd::DriveCommand('G')) != nullptr);

  // An empty drive list leaves the popup as it was.
  window.Menus().RebuildDrivesPopup({});
  QCOMPARE(drives.actions().size(), 3);
  // The multiple-backup entry sends "*".
  window.Menus().RebuildDrivesPopup({{"C: (Fixed)"}, {"*:EG"}});
  QCOMPARE(window.Menus().Action(cmd::kDriveStar), drives.actions().at(1));
}

void MenusTest::aboutThroughTheAcceleratorsAndThePump() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  // Waits until the window is active, so the posted key events reach it as the focused window.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  // Both Alt+/ and Alt+? must open the About box, each exactly once.
  for (const Qt::Key key : {Qt::Key_Slash, Qt::Key_Question}) {
    f.asked.clear();
    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, key == Qt::Key_Slash ? "/" : "?");
    QKeyEvent release(QEvent::KeyRelease, key, Qt::AltModifier, key == Qt::Key_Slash ? "/" : "?");
    // postEvent takes ownership of a heap event, so clones are posted instead of the stack
    // objects.
    QCoreApplication::postEvent(window.windowHandle(), press.clone());
    QCoreApplication::postEvent(window.windowHandle(), release.clone());
    // The events wait in the queue until PumpMessages processes them; at least one must be
    // handled.
    QVERIFY(f.ui.PumpMessages(10) >= 1);
    QCOMPARE(f.asked.size(), std::size_t{1});
    QCOMPARE(f.asked[0].title, std::string("About Vellory2"));
    QVERIFY(f.asked[0].text.starts_with("        *** Program Information ***\n"));
    QVERIFY(f.asked[0].text.find("Program Version: V2-98") != std::string::npos);
  }
  // Nothing is left queued after both keys.
  QCOMPARE(f.ui.PumpMessages(0), 0);
}

// With the status bar off, a reported error appears once in a box titled Error with the error
// icon. The error is then no longer pending, so a second refresh shows nothing.
void MenusTest::statusBarOffShowsMessagesInABox() {
  GuiFixture f;
  MainWindow& window = f.Start(std::string("FILE=") + GuiFixture::kControlFile);
  window.Command(cmd::kStatusBar);  // off
  f.asked.clear();
  f.session->Errors().Report(0, "Something failed");
  window.RefreshStatus();
  QCOMPARE(f.asked.size(), std::size_t{1});
  QCOMPARE(f.asked[0].title, std::string("Error"));
  QCOMPARE(f.asked[0].text, std::string("Something failed"));
  QCOMPARE(f.asked[0].icon, MessageIcon::Error);
  QVERIFY(!f.session->Errors().Pending());
  window.RefreshStatus();
  QCOMPARE(f.asked.size(), std::size_t{1});  // once

  // The status timer keeps running while a box is open: the box is still one.
  f.ui.SetAnswerer([&](const QtUserInterface::Question& question) {
    f.asked.push_back(question);
    window.RefreshStatus();
    return MessageResult::Ok;
  });
  f.asked.clear();
  // With backup C equal to source C, Execute reports the letters must differ; the message must be
  // asked exactly once.
  f.session->Choices().SetLetter(BackupChoices::Drive::kBackup, 'C');  // source C, backup C
  window.Command(cmd::kExecute);
  window.RefreshStatus();
  QCOMPARE(f.AskedContaining("Source and Backup Drive Letters must be Different"), 1);
}

void MenusTest::busyGuardedCommandsWaitForTheWork() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  // While busy, Open and Save Settings do nothing: no box is shown and no settings file is
  // written. About is not held back.
  window.Support().BeginBusy();
  f.asked.clear();
  window.Command(cmd::kOpen);
  window.Command(cmd::kSaveSettings);
  QVERIFY(f.asked.empty());
  QVERIFY(!f.HomeFileExists("Vellory2.ini"));
  window.Command(cmd::kAbout);  // not guarded
  QCOMPARE(f.asked.size(), std::size_t{1});
  // After EndBusy the same Save Settings command writes the file.
  window.Support().EndBusy();
  window.Command(cmd::kSaveSettings);
  QVERIFY(f.HomeFileExists("Vellory2.ini"));
}

QTEST_MAIN(MenusTest)
#include "main_menus_test.moc"
