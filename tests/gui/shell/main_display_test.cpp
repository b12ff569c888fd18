// The backup plan form: its layout table, what ShowPlan fills in (selectors,
// disabled actions, the two-item Delete selector, result lines with counts
// and plurals), the selectors, the swap button, the wheel over the drive
// selectors, timer 0's new drives, and the window's own commands around it.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

#include <cstdlib>

#include "gui_fixture.h"
#include "services/reporter.h"
#include "shell/command_ids.h"
#include "shell/main_display.h"
#include "shell/main_menus.h"

using namespace v2;
using namespace v2::test;

namespace {

// Command text that loads the fixture's control file with C as the source and E as the backup
// drive. Tests append further words to it, such as ANCD.
const std::string kLoad = std::string("FILE=") + GuiFixture::kControlFile + " SOURCE=C BACKUP=E";

// Returns the text only when the control is a label or a push button. For any other widget, or a
// null control (qobject_cast of null gives null), it returns an empty string.
QString TextOf(MainDisplay& display, int id) {
  QWidget* control = display.Control(id);
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(control)) return button->text();
  return {};
}

// Collects every item text in order, so a whole selector can be checked against one QStringList.
QStringList Items(QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Sends one vertical wheel event at the widget's centre. The delta is an angle delta in eighths of
// a degree, so 120 is one standard notch.
void Wheel(QWidget* target, int delta) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  // No pixel delta and no inversion, so only the angle delta (0, delta) drives the selector.
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // sendEvent delivers at once, so the caller can compare the result on the next line without
  // pumping the event loop.
  QApplication::sendEvent(target, &event);
}

}  // namespace

// QTEST_MAIN runs these slots in order. Every slot except tableHasTheFormsRecords starts its own
// GuiFixture, so no window state carries over from one slot to the next.
class MainDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void tableHasTheFormsRecords();
  void layoutFollowsTheClientArea();
  void showPlanFillsTheForm();
  void deleteSelectorKeepsTwoItemsWithoutAncdAtFirstDisplay();
  void noControlFile();
  // Data slot: resultLines runs once for each row added here.
  void resultLines_data();
  void resultLines();
  void selectorsApplyTheirChoice();
  void swapButton();
  void wheelOverTheDriveSelectors();
  void timerZeroShowsNewDrives();
  void presetsAboutAndErrorLog();
};

// Reads the static layout table without starting a window: its size, its id order, some texts, and
// the codes of two records.
void MainDisplayTest::tableHasTheFormsRecords() {
  const std::vector<LayoutRecord> records = MainDisplay::Records();
  QCOMPARE(records.size(), std::size_t{22});
  const int ids[] = {0x8011, 0x8012, 0x44b, 0x8013, 0x456, 0x445, 0x497, 0x801a, 0x801b, 0x801c, 0x446,
                     0x459,  0x447,  0x45a, 0x448,  0x45b, 0x449, 0x45c, 0x44a,  0x45d,  0x8015, 1};
  // The ids are checked record by record, so inserting or moving a record fails here even when the
  // count stays 22.
  for (std::size_t i = 0; i < records.size(); ++i) QCOMPARE(records[i].id, ids[i]);
  QCOMPARE(records[1].text, std::string("Header Line 1"));
  QCOMPARE(records[3].text, std::string("Source C -> Backup X"));
  QCOMPARE(records[6].text, std::string("Verify Directories"));
  // "&&" is Qt's escape for a literal ampersand in a button text, so the button shows Copy&Delete.
  QCOMPARE(records[9].text, std::string("Copy&&Delete"));
  QCOMPARE(records[19].text, std::string("Delete Non-Matching Backup Files vs Source"));
  QCOMPARE(records[21].text, std::string("Done"));
  // Only a substring is checked, so the rest of record 0's text may change freely.
  QVERIFY(records[0].text.find("Larchmere.ini") != std::string::npos);
  QCOMPARE(records[2].className, std::string("ComboBox"));
  QCOMPARE(records[2].codes[3], layout::Pixels(616));
  QCOMPARE(records[16].codes[1], layout::Code(layout::kBase, 11009, 0));
}

// The same checks run before and after a resize. Each expected value is therefore derived from the
// current client width w and height h, not from fixed pixels.
void MainDisplayTest::layoutFollowsTheClientArea() {
  GuiFixture f;
  MainWindow& window = f.Start(kLoad);
  MainDisplay& display = window.Display();
  QWidget* form = window.centralWidget();
  const auto check = [&] {
    const int w = form->width();
    const int h = form->height();
    const auto rect = [&](int row) { return display.Table().records[static_cast<std::size_t>(row)].rect; };
    // Row 0 spans the width less 10 pixels on each side; for example, w = 880 gives 860.
    QCOMPARE(rect(0).Width(), w - 20);
    // Centring may round, so a one-pixel offset from 10 is accepted.
    QVERIFY(std::abs(rect(0).left - 10) <= 1);  // centred
    QCOMPARE(rect(1).top, 5 + 22 - 5);
    // The top is a fixed share of the height, rounded. For example, h = 600 gives 600*2520/16000 =
    // 94.5, which lround turns into 95.
    QCOMPARE(rect(2).top, static_cast<int>(std::lround(h * 2520 / 16000.0)));
    // 10 + 170 + 10 = 190: the row starts after a 170-pixel item and two 10-pixel gaps.
    QCOMPARE(rect(3).left, 10 + 170 + 10);
    QCOMPARE(rect(3).Width(), w - 380);
    // Anchored to the right edge, so it moves by exactly as much as the width changes.
    QCOMPARE(rect(4).left, w - 179);
    QCOMPARE(rect(4).top, rect(2).top);
    QCOMPARE(rect(7).left, w - 260);
    // The third button of a row that starts at w - 260: two 75-pixel buttons, each followed by a
    // 10-pixel gap, put it at w - 90.
    QCOMPARE(rect(9).left, w - 260 + 75 + 10 + 75 + 10);
    // For example, h = 600 gives 600*14404/16000 = 540.15, which rounds to 540.
    QCOMPARE(rect(20).top, static_cast<int>(std::lround(h * 14404 / 16000.0)));
    QCOMPARE(rect(21).left, w - 85);
    // Both the table's rect and the real widget's geometry are checked, so the layout must move
    // the widgets as well as update the table.
    QCOMPARE(display.Control(1)->geometry().left(), w - 85);
  };
  check();
  // The resize arrives through events, so the wait polls until the form is wider than 800 or
  // kHangLimitMs runs out.
  window.resize(900, 700);
  QTRY_COMPARE_WITH_TIMEOUT(form->width() > 800, true, kHangLimitMs);
  check();
}

void MainDisplayTest::showPlanFillsTheForm() {
  GuiFixture f;
  // The extra ANCD word gives the Delete selector a third item; compare with the next slot, where
  // it keeps two.
  MainWindow& window = f.Start(kLoad + " ANCD");
  MainDisplay& display = window.Display();
  QCOMPARE(Items(display.Selector(cmd::kVerifySelector)), QStringList{"Verify: Always"});
  QCOMPARE(Items(display.Selector(cmd::kMakeSelector)),
           (QStringList{"Make: No", "Make: Yes, Confirm", "Make: Yes, No Confirm"}));
  QCOMPARE(display.Selector(cmd::kDeleteSelector)->count(), 3);
  // The control file has no [Clean] lines: its selector shows No and is greyed out.
  QComboBox* clean = display.Selector(cmd::kMakeSelector + kClean);
  QCOMPARE(clean->currentIndex(), 0);
  QVERIFY(!clean->isEnabled());
  QComboBox* copy = display.Selector(cmd::kMakeSelector + kCopy);
  QVERIFY(copy->isEnabled());
  // The selector's index equals the action's settings State, so the state values double as combo
  // indexes.
  QCOMPARE(copy->currentIndex(), f.session->Backup().settings.State(kCopy));
  QCOMPARE(TextOf(display, cmd::kVerifyLine), QString("Veriify Directories"));
  QCOMPARE(TextOf(display, cmd::kSwap), QString("Source C -> Backup E"));
  QCOMPARE(TextOf(display, cmd::kControlFileLine), QString("Control File: \"C:\\ctl\\mine.ini\""));
  QCOMPARE(TextOf(display, cmd::kHeaderLine), QString("Nightly"));
  QCOMPARE(TextOf(display, cmd::kExecute), QString("Execute: Verify, Total, Copy, Delete"));
  QVERIFY(display.Control(cmd::kExecute)->isEnabled());
  // Drive items begin with the letter and a colon; the rest of the item text is not fixed here, so
  // only two characters are compared.
  QCOMPARE(display.Selector(cmd::kSourceSelector)->currentText().left(2), QString("C:"));
  QCOMPARE(display.Selector(cmd::kBackupSelector)->currentText().left(2), QString("E:"));
  // Nothing to save yet.
  QVERIFY(!window.Menus().Action(cmd::kSave)->isEnabled());
  // The change flag is set straight on the control file; a command is then run through the window
  // before the check. Afterwards Save is enabled and the control-file line ends with " *".
  f.session->Backup().control.Changes().selection = true;
  window.Command(cmd::kBeep);
  QVERIFY(window.Menus().Action(cmd::kSave)->isEnabled());
  QCOMPARE(TextOf(display, cmd::kControlFileLine), QString("Control File: \"C:\\ctl\\mine.ini\" *"));
}

// Without ANCD the Delete selector has only No and Yes, Confirm.
void MainDisplayTest::deleteSelectorKeepsTwoItemsWithoutAncdAtFirstDisplay() {
  GuiFixture f;
  MainWindow& window = f.Start(kLoad);
  QComboBox* del = window.Display().Selector(cmd::kDeleteSelector);
  QCOMPARE(Items(del), (QStringList{"Delete: No", "Delete: Yes, Confirm"}));
  f.session->Backup().settings.allowNoConfirmDelete = true;
  // After no-confirm delete is allowed and kDuplicate runs, the state becomes kYesNoConfirm, yet
  // the selector keeps its two items.
  window.Command(cmd::kDuplicate);
  QCOMPARE(del->count(), 2);
  // Delete without confirmation is not offered, so no item claims it.
  QCOMPARE(f.session->Backup().settings.State(kDelete), kYesNoConfirm);
  // -1 is QComboBox's "no current item", since no item matches kYesNoConfirm.
  QCOMPARE(del->currentIndex(), -1);
}

void MainDisplayTest::noControlFile() {
  GuiFixture f;
  // Empty command text: no control file is loaded.
  MainWindow& window = f.Start("");
  MainDisplay& display = window.Display();
  QCOMPARE(TextOf(display, cmd::kControlFileLine), QString("Open or Create a Control File!"));
  QCOMPARE(TextOf(display, cmd::kHeaderLine), QString("To Create: Select Directories then SaveAs File"));
  QVERIFY(!display.Control(cmd::kExecute)->isEnabled());
  // Every one of the kActionCount action selectors, counted up from kMakeSelector, is disabled.
  for (int a = 0; a < kActionCount; ++a) QVERIFY(!display.Selector(cmd::kMakeSelector + a)->isEnabled());
}

// Each row gives the action, a directory count, a file count, a byte total and the expected line.
void MainDisplayTest::resultLines_data() {
  QTest::addColumn<int>("action");
  QTest::addColumn<std::uint32_t>("first");
  QTest::addColumn<std::uint32_t>("second");
  QTest::addColumn<double>("bytes");
  QTest::addColumn<QString>("line");
  // 1 gives the singular "Dir", while 2 gives "Dirs".
  QTest::newRow("one dir made") << int(kMake) << 1u << 0u << 0.0
                                << "Make New or Add Source Directories to Backup:  1 Dir";
  QTest::newRow("two dirs made") << int(kMake) << 2u << 0u << 0.0
                                 << "Make New or Add Source Directories to Backup:  2 Dirs";
  // A zero byte total leaves only the bare label, with no colon. A total of 1234 adds ":  1234
  // Bytes" after two spaces.
  QTest::newRow("no bytes") << int(kTotal) << 0u << 0u << 0.0 << "Total Size of All Copy Files on Source";
  QTest::newRow("bytes") << int(kTotal) << 0u << 0u << 1234.0 << "Total Size of All Copy Files on Source:  1234 Bytes";
  // A zero directory count is left out entirely, so only "1 File" appears.
  QTest::newRow("copied files only") << int(kCopy) << 0u << 1u << 0.0
                                     << "Copy New/Modified Source Files to Backup:  1 File";
  // When both counts are set, directories come first, then files, each part after two spaces.
  QTest::newRow("deleted both") << int(kDelete) << 1u << 3u << 0.0
                                << "Delete Non-Matching Backup Files vs Source:  1 Dir  3 Files";
}

void MainDisplayTest::resultLines() {
  QFETCH(int, action);
  QFETCH(std::uint32_t, first);
  QFETCH(std::uint32_t, second);
  QFETCH(double, bytes);
  QFETCH(QString, line);
  GuiFixture f;
  MainWindow& window = f.Start(kLoad);
  // The totals are written directly into the session's run. ShowPlan is then called by hand so the
  // result lines are rebuilt from them.
  RunTotals& totals = f.session->Run().totals;
  // The byte total is set on every row, but only kTotal rows expect it shown.
  totals.totalBytes = bytes;
  // The kTotal row falls to the default branch, leaving its directory and file counts at their
  // start values.
  switch (action) {
    case kMake: totals.directoriesMade = first; break;
    case kCopy:
      totals.directoriesCopied = first;
      totals.filesCopied = second;
      break;
    case kDelete:
      totals.directoriesDeleted = first;
      totals.filesDeleted = second;
      break;
    default: break;
  }
  window.Display().ShowPlan();
  // Result line ids are kMakeResult plus the action, one line per action.
  QCOMPARE(TextOf(window.Display(), cmd::kMakeResult + action), line);
}

void MainDisplayTest::selectorsApplyTheirChoice() {
  GuiFixture f;
  MainWindow& window = f.Start(kLoad);
  MainDisplay& display = window.Display();
  QComboBox* copy = display.Selector(cmd::kMakeSelector + kCopy);
  // The index is changed first, then the selector's command id is run, which puts the chosen index
  // into the settings.
  copy->setCurrentIndex(kYesConfirm);
  window.Command(cmd::kMakeSelector + kCopy);
  QCOMPARE(f.session->Backup().settings.State(kCopy), kYesConfirm);
  copy->setCurrentIndex(kNo);
  window.Command(cmd::kMakeSelector + kCopy);
  // With Copy set to No, Copy drops out of the Execute text ("Verify, Total, Copy, Delete" becomes
  // "Verify, Total, Delete").
  QCOMPARE(TextOf(display, cmd::kExecute), QString("Execute: Verify, Total, Delete"));

  QComboBox* backup = display.Selector(cmd::kBackupSelector);
  // The fixture lists two drives: index 0 is C and index 1 is E.
  QCOMPARE(Items(backup).size(), 2);
  backup->setCurrentIndex(0);  // C
  window.Command(cmd::kBackupSelector);
  QCOMPARE(f.session->Backup().settings.backup, 'C');
  // The swap button text follows the new backup letter at once, even when it equals the source.
  QCOMPARE(TextOf(display, cmd::kSwap), QString("Source C -> Backup C"));

  // While busy the action selectors wait; the drive selectors do not.
  window.Support().BeginBusy();
  copy->setCurrentIndex(kYesNoConfirm);
  window.Command(cmd::kMakeSelector + kCopy);
  QCOMPARE(f.session->Backup().settings.State(kCopy), kNo);
  backup->setCurrentIndex(1);
  window.Command(cmd::kBackupSelector);
  QCOMPARE(f.session->Backup().settings.backup, 'E');
  window.Support().EndAllBusy();
}

void MainDisplayTest::swapButton() {
  GuiFixture f;
  MainWindow& window = f.Start(kLoad);
  // Clicking exchanges the source and backup letters and relabels the button.
  auto* swap = qobject_cast<QPushButton*>(window.Display().Control(cmd::kSwap));
  swap->click();
  QCOMPARE(f.session->Backup().settings.source, 'E');
  QCOMPARE(f.session->Backup().settings.backup, 'C');
  QCOMPARE(swap->text(), QString("Source E -> Backup C"));
  // "*" is no letter: nothing swaps.
  f.session->Backup().settings.backup = '*';
  swap->click();
  QCOMPARE(f.session->Backup().settings.source, 'E');
}

void MainDisplayTest::wheelOverTheDriveSelectors() {
  GuiFixture f;
  // The drive list CEG plus a directory g give three listed drives, so the wheel has an end to
  // reach.
  f.UseDrives("CEG");
  f.dir.MakeDir("g");
  MainWindow& window = f.Start(kLoad);
  QWidget* source = window.Display().Control(cmd::kSourceSelector);
  char& letter = f.session->Backup().settings.source;
  // One notch forward moves the source one item down the list, from C to E.
  Wheel(source, 120);
  QCOMPARE(letter, 'E');
  // The second half notch completes a full notch, moving E to G.
  Wheel(source, 60);  // half a notch: kept for the next turn
  QCOMPARE(letter, 'E');
  Wheel(source, 60);
  QCOMPARE(letter, 'G');
  // Three notches past G stay on G: the wheel stops at the last item and does not wrap.
  Wheel(source, 360);  // the end of the list
  QCOMPARE(letter, 'G');
  // Two notches back move G to E and then to C.
  Wheel(source, -240);
  QCOMPARE(letter, 'C');
  // The combo's shown item follows the letter.
  QCOMPARE(window.Display().Selector(cmd::kSourceSelector)->currentText().left(2), QString("C:"));
  // A letter that is not listed does not move.
  letter = 'Q';
  Wheel(source, 120);
  QCOMPARE(letter, 'Q');
  // The backup selector moves the backup letter.
  Wheel(window.Display().Control(cmd::kBackupSelector), -120);
  QCOMPARE(f.session->Backup().settings.backup, 'C');
}

// The source selector starts with two drives. After a third drive appears, PollDrivesAndStatus is
// called directly instead of waiting for the timer.
void MainDisplayTest::timerZeroShowsNewDrives() {
  GuiFixture f;
  MainWindow& window = f.Start(kLoad);
  QComboBox* source = window.Display().Selector(cmd::kSourceSelector);
  QCOMPARE(source->count(), 2);
  f.dir.MakeDir("g");
  f.UseDrives("CEG");
  window.PollDrivesAndStatus();
  QCOMPARE(source->count(), 3);
  // The new drive is appended at the end, and the current item stays on C.
  QCOMPARE(source->itemText(2).left(2), QString("G:"));
  QCOMPARE(source->currentText().left(2), QString("C:"));
}

void MainDisplayTest::presetsAboutAndErrorLog() {
  GuiFixture f;
  MainWindow& window = f.Start(kLoad);
  MainDisplay& display = window.Display();
  // 0x801c is the id of layout record 9, whose text is Copy&&Delete.
  qobject_cast<QPushButton*>(display.Control(0x801c))->click();  // Copy&Delete
  // One click sets all kActionCount states at once.
  QCOMPARE(f.session->Backup().settings.states,
           (std::array<int, kActionCount>{kNo, kNo, kNo, kYesNoConfirm, kYesConfirm}));
  QCOMPARE(TextOf(display, cmd::kExecute), QString("Execute: Verify, Copy, Delete"));

  // f.asked records each message box shown through the fixture. Clearing it makes the count cover
  // About alone.
  f.asked.clear();
  window.Command(cmd::kAbout);
  QCOMPARE(f.asked.size(), std::size_t{1});
  QCOMPARE(f.asked[0].title, std::string("About Vellory2"));
  QVERIFY(f.asked[0].text.find("Program Version: V2-98") != std::string::npos);

  // No log yet.
  window.Command(cmd::kViewErrorLog);
  QCOMPARE(f.session->Errors().Text(), "File Not Found: \"" + f.home + "/vellory2_log.csv\"");
  // The log opens in the viewer xdg-open picks.
  const std::string bin = f.dir.MakeDir("fakebin");
  // The fake xdg-open writes its first argument into a file named opened beside it, recording the
  // path the window asked to open.
  f.dir.WriteFile("fakebin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n");
  ::chmod((bin + "/xdg-open").c_str(), 0755);
  // getenv may return null; an empty string is used in that case so PATH can still be rebuilt and
  // restored.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + path).c_str(), 1);
  // After the log is cleared, viewing it raises no error.
  window.Command(cmd::kErrorLogClear);
  window.Command(cmd::kViewErrorLog);
  QVERIFY(!f.session->Errors().Pending());
  // The viewer runs as a separate process, so both its output file and that file's content are
  // polled for up to kHangLimitMs.
  QTRY_COMPARE_WITH_TIMEOUT(QFile::exists(QString::fromStdString(bin + "/opened")), true, kHangLimitMs);
  QTRY_COMPARE_WITH_TIMEOUT(TempDir::ReadFile(bin + "/opened"), f.home + "/vellory2_log.csv", kHangLimitMs);
  ::setenv("PATH", path.c_str(), 1);
}

// Generates main: it creates the application and runs every slot of MainDisplayTest.
QTEST_MAIN(MainDisplayTest)
#include "main_display_test.moc"
