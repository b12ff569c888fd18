// The backup run driven from the window by command ids: Duplicate end to
// end and again with nothing left to copy, confirmation in the run view with
// one file unselected, Cancel and Escape while the run waits, Add Confirm and
// Remove Confirm, a run list that cannot be built, File Open, and the boxes
// before a Delete that would empty most of a backup directory and before a
// run on the swapped pair.

#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include <sys/stat.h>

#include "backup/run_list.h"
#include "engine/engine_item_list.h"
#include "fileview/engine_file_view.h"
#include "fileview/progress_line.h"
#include "frontend/run_view.h"
#include "gui_fixture.h"
#include "services/reporter.h"
#include "shell/command_ids.h"
#include "shell/main_display.h"
#include "shell/window_run.h"

using namespace v2;
using namespace v2::test;

namespace {

constexpr const char* kRunControl = "C:\\ctl\\run.ini";

// Source tree C:\Data with an intermediate file to clean (*.obj), a file
// the copy excludes (*.tmp) and a stale file on the backup.
void MakeTrees(GuiFixture& f) {
  f.dir.WriteFile("c/ctl/run.ini",
                  "[D.EXE]\r\n\"?:\\ctl\"\r\n\r\n[Header]\r\nWindow run\r\n\r\n[Allowed Drives]\r\n"
                  "ASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n"
                  "[Clean]\r\n?:\\Data\\*.obj\r\n\r\n"
                  "[Total Mkdir Copy Delete]\r\n\"?:\\Data\" \"/e*.tmp\"\r\n");
  f.dir.WriteFile("c/Data/a.txt", "alpha");
  f.dir.WriteFile("c/Data/b.txt", "bravo bravo");
  f.dir.WriteFile("c/Data/Mail/m1.txt", "mail one");
  f.dir.WriteFile("c/Data/Mail/m2.txt", "mail two");
  f.dir.WriteFile("c/Data/x.obj", "object");
  f.dir.WriteFile("c/Data/Mail/s.tmp", "scratch");
  f.dir.WriteFile("e/Data/stale.txt", "gone from the source");
}

bool Exists(const GuiFixture& f, const std::string& relative) {
  struct stat info {};
  return ::stat((f.dir.Path() + "/" + relative).c_str(), &info) == 0;
}

MainWindow& StartOnRunTrees(GuiFixture& f, const std::string& more = "") {
  MakeTrees(f);
  return f.Start(std::string("FILE=") + kRunControl + " SOURCE=C BACKUP=E ANCD " + more);
}

// Only the given action on, with the given state.
void OnlyAction(GuiFixture& f, Action action, int state) {
  f.session->Backup().settings.SetAll(kNo);
  f.session->Backup().settings.State(action) = state;
}

#define WAIT_RUN_END(f) QTRY_VERIFY_WITH_TIMEOUT(!(f).session->Controller().Running(), kHangLimitMs)
#define WAIT_RUN_WAITS(f) QTRY_VERIFY_WITH_TIMEOUT((f).session->Controller().Waiting(), kHangLimitMs)

// Unselects the listed item with this name.
bool Unselect(GuiFixture& f, const std::string& name) {
  EngineItemList& items = f.session->Engine().Items();
  for (std::size_t i = 0; i < items.Size(); ++i) {
    if (!items[i].IsHeader() && items[i].entry.name == name) {
      items[i].flags &= ~(kItemSelected | kItemSelected2);
      return true;
    }
  }
  return false;
}

}  // namespace

class WindowRunTest : public QObject {
  Q_OBJECT

 private slots:
  void duplicateMirrorsTheSourceAndASecondRunCopiesNothing();
  void confirmedCopyActsOnlyOnWhatStaysSelected();
  void cancelWhileWaiting_data();
  void cancelWhileWaiting();
  void addConfirmPausesAndRemoveConfirmGoesOn();
  void failingBuildRunsNoEngineCommand_data();
  void failingBuildRunsNoEngineCommand();
  void driveLetterWithoutAFocusedSelectorOnlyEmptiesTheResultLine();
  void executeAndExitCloseAfterTheRun();
  void fileOpenStartsInTheControlFilesFolder();
  void fileOpenLoadsAControlFileOrRunsCommands();
  void massDeleteAsksAndYesLetsTheRunThrough();
  void swappedPairAsksBeforeItRuns();
  void aConfirmedDeleteSaysWhatItKeeps();
};

void WindowRunTest::duplicateMirrorsTheSourceAndASecondRunCopiesNothing() {
  GuiFixture f;
  MainWindow& window = StartOnRunTrees(f);
  window.Command(cmd::kDuplicate);
  window.Command(cmd::kExecute);
  // The form gives way to the run view while the run is under way.
  QVERIFY(window.View().Widget()->isVisible() || !f.session->Controller().Running());
  WAIT_RUN_END(f);
  QCOMPARE(f.session->Controller().ResultLine(),
           std::string("Execute: Verify, Make, Clean, Copy, Delete for Source C -> Backup E was Sucessful!"));
  for (const char* copied : {"e/Data/a.txt", "e/Data/b.txt", "e/Data/Mail/m1.txt", "e/Data/Mail/m2.txt"})
    QVERIFY2(Exists(f, copied), copied);
  QCOMPARE(TempDir::ReadFile(f.dir.Path() + "/e/Data/b.txt"), std::string("bravo bravo"));
  QVERIFY(!Exists(f, "c/Data/x.obj"));       // cleaned
  QVERIFY(!Exists(f, "e/Data/x.obj"));       // so never copied
  QVERIFY(!Exists(f, "e/Data/Mail/s.tmp"));  // excluded
  QVERIFY(Exists(f, "c/Data/Mail/s.tmp"));
  QVERIFY(!Exists(f, "e/Data/stale.txt"));  // deleted
  const RunTotals& totals = f.session->Totals();
  QCOMPARE(totals.filesCopied, 4u);
  QCOMPARE(totals.filesCleaned, 1u);
  QCOMPARE(totals.filesDeleted, 1u);
  // The form is back and shows the counts.
  QVERIFY(!window.View().Widget()->isVisible());
  auto* copyLine = qobject_cast<QLabel*>(window.Display().Control(cmd::kMakeResult + kCopy));
  QVERIFY(copyLine->isVisible());
  QVERIFY(copyLine->text().endsWith("1 Dir  4 Files"));
  QCOMPARE(window.Support().BusyCount(), 0);
  QCOMPARE(f.AskedContaining("Warning:"), 0);

  // What a copy could not keep (a FAT stick's permissions) is said once, after the run.
  f.session->Errors().Warn("Warning: 4 Files copied without their permissions: not held by vfat");
  window.Command(cmd::kExecute);
  WAIT_RUN_END(f);
  QCOMPARE(f.AskedContaining("not held by vfat"), 1);
  QVERIFY(f.session->Errors().TakeWarnings().empty());
  QVERIFY(f.session->Controller().Succeeded());
  QCOMPARE(f.session->Totals().filesCopied, 0u);
  QCOMPARE(f.session->Totals().ResultSum(), std::uint64_t{0});
  QCOMPARE(copyLine->text(), QString("Copy New/Modified Source Files to Backup"));
}

void WindowRunTest::confirmedCopyActsOnlyOnWhatStaysSelected() {
  GuiFixture f;
  MainWindow& window = StartOnRunTrees(f);
  OnlyAction(f, kCopy, kYesConfirm);
  window.Command(cmd::kExecute);
  WAIT_RUN_WAITS(f);
  // Waiting: not busy, the run view shown with what the copy would do, nothing copied yet.
  QCOMPARE(window.Support().BusyCount(), 0);
  QVERIFY(window.View().Widget()->isVisible());
  QVERIFY(!Exists(f, "e/Data/a.txt"));
  QVERIFY(Unselect(f, "b.txt"));
  window.View().ShowLists();
  window.Command(cmd::kContinue);
  WAIT_RUN_END(f);
  QVERIFY(f.session->Controller().Succeeded());
  QVERIFY(Exists(f, "e/Data/a.txt"));
  QVERIFY(Exists(f, "e/Data/Mail/m2.txt"));
  QVERIFY(!Exists(f, "e/Data/b.txt"));
  QCOMPARE(f.session->Totals().filesCopied, 4u);  // x.obj too: Clean is off
}

void WindowRunTest::cancelWhileWaiting_data() {
  QTest::addColumn<bool>("escape");
  QTest::newRow("Cancel") << false;
  QTest::newRow("Escape") << true;
}

void WindowRunTest::cancelWhileWaiting() {
  QFETCH(bool, escape);
  GuiFixture f;
  MainWindow& window = StartOnRunTrees(f);
  OnlyAction(f, kCopy, kYesConfirm);
  window.Command(cmd::kExecute);
  WAIT_RUN_WAITS(f);
  if (escape) {
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
  } else {
    window.Command(cmd::kCancel);
  }
  WAIT_RUN_END(f);
  QCOMPARE(f.session->Controller().ResultLine(), std::string("Execute: Verify, Copy for Source C -> Backup E Failed!"));
  QVERIFY(f.session->Errors().Text().starts_with("CANCELLED: "));
  QVERIFY(!Exists(f, "e/Data/a.txt"));
  QVERIFY(!window.View().Widget()->isVisible());
  // A later run is not cancelled by what ended this one.
  window.Command(cmd::kExecute);
  WAIT_RUN_WAITS(f);
  window.Command(cmd::kContinue);
  WAIT_RUN_END(f);
  QVERIFY(f.session->Controller().Succeeded());
  QVERIFY(Exists(f, "e/Data/a.txt"));
}

void WindowRunTest::addConfirmPausesAndRemoveConfirmGoesOn() {
  GuiFixture f;
  MainWindow& window = StartOnRunTrees(f);
  OnlyAction(f, kCopy, kYesNoConfirm);
  RunController& run = f.session->Controller();
  window.Command(cmd::kExecute);
  // Step by step through the event loop until the Copy node is listed and
  // about to act.
  for (int i = 0; i < 200 && run.Running(); ++i) {
    if (run.Pending() == RunController::Step::Decide && run.Current() != nullptr && run.Current()->code == kRunCopy)
      break;
    QCoreApplication::sendPostedEvents();
  }
  QCOMPARE(run.Pending(), RunController::Step::Decide);
  window.Command(cmd::kToggleConfirm);  // Add Confirm
  QVERIFY(run.Waiting());
  QCoreApplication::sendPostedEvents();  // the posted decide step finds the run waiting
  QVERIFY(run.Waiting());
  QVERIFY(!Exists(f, "e/Data/a.txt"));
  QCOMPARE(window.Support().BusyCount(), 0);
  window.Command(cmd::kToggleConfirm);  // Remove Confirm
  WAIT_RUN_END(f);
  QVERIFY(run.Succeeded());
  QVERIFY(Exists(f, "e/Data/a.txt"));
  QCOMPARE(f.session->Totals().filesCopied, 5u);
}

void WindowRunTest::failingBuildRunsNoEngineCommand_data() {
  QTest::addColumn<int>("action");
  QTest::addColumn<QString>("line");
  QTest::newRow("Copy") << int(kCopy) << "Execute: Verify, Copy for Source Q -> Backup E Failed!";
  QTest::newRow("Total only") << int(kTotal) << "Execute: Verify, Total for Source Q Failed!";
}

void WindowRunTest::failingBuildRunsNoEngineCommand() {
  QFETCH(int, action);
  QFETCH(QString, line);
  GuiFixture f;
  MainWindow& window = StartOnRunTrees(f);
  OnlyAction(f, static_cast<Action>(action), kYesNoConfirm);
  f.session->Backup().settings.source = 'Q';  // no such drive
  window.Command(cmd::kExecute);
  WAIT_RUN_END(f);
  QCOMPARE(QString::fromStdString(f.session->Controller().ResultLine()), line);
  QVERIFY(f.session->Engine().Command().empty());
  QVERIFY(!Exists(f, "e/Data/a.txt"));
  QCOMPARE(window.Support().BusyCount(), 0);
  QVERIFY(!window.View().Widget()->isVisible());
}

void WindowRunTest::driveLetterWithoutAFocusedSelectorOnlyEmptiesTheResultLine() {
  GuiFixture f;
  MainWindow& window = StartOnRunTrees(f);
  OnlyAction(f, kCopy, kYesNoConfirm);
  window.Command(cmd::kExecute);
  WAIT_RUN_END(f);
  QVERIFY(!f.session->Controller().ResultLine().empty());
  window.Display().Control(cmd::kExecute)->setFocus();
  window.Command(cmd::DriveCommand('C'));
  QCOMPARE(f.session->Backup().settings.source, 'C');
  QCOMPARE(f.session->Backup().settings.backup, 'E');
  QVERIFY(f.session->Controller().ResultLine().empty());

  // With a drive selector focused the letter goes to it.
  window.Display().Control(cmd::kBackupSelector)->setFocus();
  window.Command(cmd::DriveCommand('C'));
  QCOMPARE(f.session->Backup().settings.backup, 'C');
  window.Display().Control(cmd::kSourceSelector)->setFocus();
  window.Command(cmd::DriveCommand('E'));
  QCOMPARE(f.session->Backup().settings.source, 'E');
  QCOMPARE(window.Display().Selector(cmd::kSourceSelector)->currentText().left(2), QString("E:"));
}

void WindowRunTest::executeAndExitCloseAfterTheRun() {
  GuiFixture f;
  // The run waits for Copy's confirmation and is cancelled: the window still closes after it.
  MainWindow& window = StartOnRunTrees(f, "ALL=N COPY=Y EXECUTE EXIT");
  WAIT_RUN_WAITS(f);
  QVERIFY(!window.Destroyed());
  window.Command(cmd::kCancel);
  QTRY_VERIFY_WITH_TIMEOUT(window.Destroyed(), kHangLimitMs);
  QVERIFY(f.session->Controller().ResultLine().ends_with("Failed!"));
  QCOMPARE(window.ExitCode(), 255);  // a cancelled run says so, whatever it counted
}

void WindowRunTest::fileOpenStartsInTheControlFilesFolder() {
  GuiFixture f;
  MainWindow& window = f.Start(std::string("FILE=") + GuiFixture::kControlFile);
  std::vector<OpenFileRequest> requests;
  window.SetFileChooser([&](const OpenFileRequest& request) {
    requests.push_back(request);
    return std::nullopt;
  });
  window.Command(cmd::kOpen);
  QCOMPARE(requests.size(), std::size_t{1});
  QCOMPARE(requests[0].folder, f.dir.Path() + "/c/ctl/");
}

void WindowRunTest::fileOpenLoadsAControlFileOrRunsCommands() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  MakeTrees(f);
  std::vector<OpenFileRequest> requests;
  std::optional<std::string> answer;
  window.SetFileChooser([&](const OpenFileRequest& request) {
    requests.push_back(request);
    return answer;
  });

  // Cancelled: nothing changes.
  window.Command(cmd::kOpen);
  QCOMPARE(requests.size(), std::size_t{1});
  QCOMPARE(requests[0].title, std::string("Open File"));
  QCOMPARE(requests[0].filter, std::string("All Files (*.*)"));
  QCOMPARE(requests[0].defaultExtension, std::string("ini"));
  QCOMPARE(requests[0].offeredName, std::string("Vellory2_User"));
  QCOMPARE(requests[0].folder, f.home + "/");  // no control file yet: the program directory
  QVERIFY(!f.session->Backup().control.Valid());

  // A control file becomes the current one.
  answer = f.dir.Path() + "/c/ctl/run.ini";
  window.Command(cmd::kOpen);
  QCOMPARE(f.session->Backup().control.Path(), std::string(kRunControl));
  QVERIFY(f.session->Backup().control.Valid());
  auto* header = qobject_cast<QLabel*>(window.Display().Control(cmd::kHeaderLine));
  QCOMPARE(header->text(), QString("Window run"));
  QVERIFY(window.Display().Control(cmd::kExecute)->isEnabled());

  // Any other file runs as commands, here a backup.
  f.dir.WriteFile("c/ctl/nightly.txt", "SOURCE=C BACKUP=E ALL=N COPY=YN EXECUTE\r\n");
  answer = f.dir.Path() + "/c/ctl/nightly.txt";
  window.Command(cmd::kOpen);
  QCOMPARE(requests.back().folder, f.dir.Path() + "/c/ctl/");  // the last folder
  // Execute is posted: the run begins once the event loop runs.
  QVERIFY(f.session->Controller().ResultLine().empty());
  QTRY_VERIFY_WITH_TIMEOUT(!f.session->Controller().ResultLine().empty(), kHangLimitMs);
  WAIT_RUN_END(f);
  QVERIFY2(f.session->Controller().Succeeded(),
           (f.session->Controller().ResultLine() + " / " + f.session->Errors().Text()).c_str());
  QVERIFY(Exists(f, "e/Data/a.txt"));

  // A file outside every drive letter is refused with a message.
  answer = f.home + "/elsewhere.txt";
  f.dir.WriteFile("home/elsewhere.txt", "EXIT\r\n");
  window.Command(cmd::kOpen);
  QVERIFY(f.session->Errors().Text().find("elsewhere.txt") != std::string::npos);
  QVERIFY(!f.session->Processor().ExitAfterStart());
}

void WindowRunTest::massDeleteAsksAndYesLetsTheRunThrough() {
  GuiFixture f;
  MainWindow& window = StartOnRunTrees(f);
  for (int i = 0; i < 60; ++i) f.dir.WriteFile("e/Data/old" + std::to_string(i) + ".txt", "gone from the source");
  OnlyAction(f, kDelete, kYesNoConfirm);
  // The default answer (No) keeps every backup copy and fails the run.
  window.Command(cmd::kExecute);
  WAIT_RUN_END(f);
  QCOMPARE(f.AskedContaining("61 of the 61 backup copies"), 1);
  QCOMPARE(f.asked.front().icon, MessageIcon::Warning);
  QVERIFY(!f.session->Controller().Succeeded());
  QVERIFY(Exists(f, "e/Data/old0.txt"));
  QVERIFY(Exists(f, "e/Data/stale.txt"));

  f.ui.SetAnswerer([&f](const QtUserInterface::Question& question) {
    f.asked.push_back(question);
    return question.title == "Mass Delete" ? MessageResult::Yes : MessageResult::Ok;
  });
  window.Command(cmd::kExecute);
  WAIT_RUN_END(f);
  QVERIFY(f.session->Controller().Succeeded());
  QCOMPARE(f.session->Totals().filesDeleted, 61u);
  QVERIFY(!Exists(f, "e/Data/old0.txt"));
}

void WindowRunTest::aConfirmedDeleteSaysWhatItKeeps() {
  GuiFixture f;
  MainWindow& window = StartOnRunTrees(f, "VERSIONS=7");
  f.dir.WriteFile("e/Data/old.txt", "gone from the source");
  OnlyAction(f, kDelete, kYesConfirm);
  window.Command(cmd::kExecute);
  WAIT_RUN_WAITS(f);
  auto* view = dynamic_cast<EngineFileView*>(&window.View());
  QVERIFY(view != nullptr);
  QCOMPARE(view->Progress(1).Text(),
           QString("would delete 2 files, would keep 2 versions (in .Vellory2Versions for 7 days)"));
  QVERIFY(Unselect(f, "old.txt"));
  view->UpdateButtons();
  QCOMPARE(view->Progress(1).Text(),
           QString("would delete 1 file, would keep 1 version (in .Vellory2Versions for 7 days)"));
  window.Command(cmd::kContinue);
  WAIT_RUN_END(f);
  QVERIFY(Exists(f, "e/Data/old.txt"));
  QVERIFY(view->Progress(1).Text().isEmpty() || !view->Progress(1).Text().startsWith("would delete"));
  // Without versions nothing is said.
  f.session->Backup().settings.versionDays = 0;
  f.dir.WriteFile("e/Data/old2.txt", "gone too");
  window.Command(cmd::kExecute);
  WAIT_RUN_WAITS(f);
  QVERIFY(!view->Progress(1).Text().startsWith("would delete"));
  window.Command(cmd::kCancel);
  WAIT_RUN_END(f);
}

void WindowRunTest::swappedPairAsksBeforeItRuns() {
  GuiFixture f;
  MainWindow& window = StartOnRunTrees(f);  // names SOURCE=C BACKUP=E: the usual pair
  f.dir.WriteFile("e/Data/only-on-backup.txt", "from the backup");
  OnlyAction(f, kCopy, kYesNoConfirm);
  window.Command(cmd::kSwap);
  QCOMPARE(f.session->Backup().settings.source, 'E');
  window.Command(cmd::kExecute);
  WAIT_RUN_END(f);
  QCOMPARE(f.AskedContaining("turns the usual backup C -> E around"), 1);
  QVERIFY(!f.session->Controller().Succeeded());
  QVERIFY(!Exists(f, "c/Data/only-on-backup.txt"));

  // Swapped back, the usual run asks nothing.
  window.Command(cmd::kSwap);
  window.Command(cmd::kExecute);
  WAIT_RUN_END(f);
  QVERIFY(f.session->Controller().Succeeded());
  QCOMPARE(f.AskedContaining("turns the usual backup"), 1);
}

QTEST_MAIN(WindowRunTest)
#include "window_run_test.moc"
