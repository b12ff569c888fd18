// Start-up and closing of the main window: the settings file, the command
// text, the start-up Execute or exit, the title and position pre-read of a
// renamed executable, and the exit code.

#include <QtTest>

#include <cstdio>

#include "gui_fixture.h"
#include "services/reporter.h"
#include "settings/position_preread.h"
#include "shell/command_ids.h"
#include "shell/status_bar.h"

using namespace v2;
using namespace v2::test;

class StartUpTest : public QObject {
  Q_OBJECT

 private slots:
  void exitAtStartClosesOrStays_data();
  void exitAtStartClosesOrStays();
  void executeAtStartUnlessAnErrorCameFirst_data();
  void executeAtStartUnlessAnErrorCameFirst();
  void renamedExecutableTitleAndPositions();
  void missingControlFileIsReported();
  void aKeyedResetKeepsTheWindowPainting();
  void exitCodeIsTheResultSumAtMost254_data();
  void exitCodeIsTheResultSumAtMost254();
  void closeDuringWorkOnlyRequestsCancel();
  void closingShowsWhatShuttingDownReports_data();
  void closingShowsWhatShuttingDownReports();
};

void StartUpTest::exitAtStartClosesOrStays_data() {
  QTest::addColumn<QString>("settings");
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("closes");
  QTest::newRow("EXIT alone") << ""
                              << "EXIT" << true;
  QTest::newRow("QUIT after a setting") << ""
                                        << "DT24 QUIT" << true;
  QTest::newRow("command text in error") << ""
                                         << "NOSUCHWORD EXIT" << false;
  QTest::newRow("settings file in error") << "[DISPLAY_POSITIONS]\r\nPOS99=1,2,3,4\r\n"
                                          << "EXIT" << false;
}

void StartUpTest::exitAtStartClosesOrStays() {
  QFETCH(QString, settings);
  QFETCH(QString, command);
  QFETCH(bool, closes);
  GuiFixture f;
  if (!settings.isEmpty()) f.WriteHomeFile("Vellory2.ini", settings.toStdString());
  MainWindow& window = f.Start(command.toStdString());
  if (closes) {
    QTRY_VERIFY_WITH_TIMEOUT(window.Destroyed(), kHangLimitMs);
    QVERIFY(!window.isVisible());
    // The settings file was written on the way out, with what the command text set.
    const std::string written = f.ReadHomeFile("Vellory2.ini");
    QVERIFY(written.find("[OPTIONS]") != std::string::npos);
    if (command.startsWith("DT24")) QVERIFY(written.find("DT24") != std::string::npos);
  } else {
    QCoreApplication::sendPostedEvents();  // a close posted at start-up comes now
    QVERIFY(!window.Destroyed());
    QVERIFY(window.isVisible());
    QVERIFY(f.session->Errors().Text().find(" - ") != std::string::npos);
  }
}

void StartUpTest::executeAtStartUnlessAnErrorCameFirst_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("executes");
  const QString run = QString("FILE=%1 SOURCE=C BACKUP=E EXECUTE").arg(GuiFixture::kControlFile);
  QTest::newRow("EXECUTE") << run << true;
  QTest::newRow("EXECUTE and an invalid command") << run + " NOSUCHWORD" << false;
  QTest::newRow("invalid command, EXECUTE and EXIT") << "NOSUCHWORD " + run + " EXIT" << false;
}

void StartUpTest::executeAtStartUnlessAnErrorCameFirst() {
  QFETCH(QString, command);
  QFETCH(bool, executes);
  GuiFixture f;
  MainWindow& window = f.Start(command.toStdString());
  // A run started at start-up goes on until it ends or waits for the user.
  RunController& run = f.session->Controller();
  QTRY_VERIFY_WITH_TIMEOUT(!run.Running() || run.Waiting(), kHangLimitMs);
  QCoreApplication::sendPostedEvents();
  // The run started at start-up exactly when it shows up (its result line is written as it begins).
  QCOMPARE(f.session->Controller().ResultLine().find("was Sucessful!") != std::string::npos, executes);
  QVERIFY(!window.Destroyed());
  QCOMPARE(f.session->Processor().ExecuteAtStart(), false);
  if (!executes) QVERIFY(f.session->Errors().Text().find(" - Command Line Parameter") != std::string::npos);
}

void StartUpTest::renamedExecutableTitleAndPositions() {
  GuiFixture f;
  // The positions come from the file named after the executable.
  f.WriteHomeFile("Nightly.ini", "[DISPLAY_POSITIONS]\r\nPos0=120, 90, 720, 590\r\n");
  f.WriteHomeFile("Vellory2.ini", "[DISPLAY_POSITIONS]\r\nPos0=10, 10, 610, 510\r\n");
  auto& positions = f.session->DisplaySize();
  // The main window is created where the pre-read put it.
  v2::PreReadPositions(positions, v2::PositionFileFor(f.home, f.dir.Path() + "/bin/Nightly"));
  QCOMPARE(positions.Position(0), (WindowRect{120, 90, 720, 590}));
  MainWindow window(*f.session, f.ui, {"", f.dir.Path() + "/bin/Nightly"});
  QCOMPARE(window.pos(), QPoint(120, 90));
  QCOMPARE(window.size(), QSize(600, 500));
  window.Create();
  QCOMPARE(window.windowTitle(), QString("Vellory2 -> Nightly - Personal Data Source Files to Backup"));
  // The settings, read at creation, still come from Vellory2.ini.
  QCOMPARE(positions.Position(0), (WindowRect{10, 10, 610, 510}));

  GuiFixture plain;
  MainWindow& own = plain.Start("");
  QCOMPARE(own.windowTitle(), QString("Vellory2 - Personal Data Source Files to Backup"));
}

void StartUpTest::aKeyedResetKeepsTheWindowPainting() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  int ticks = 0;
  bool busyEachTick = true;
  QTimer timer;
  connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    busyEachTick = busyEachTick && window.Support().Busy();
  });
  timer.start(20);
  // The pauses between the keys a reset types: timers and painting go on.
  window.PauseForKeys(200);
  window.PauseForKeys(100);
  QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
  QVERIFY(busyEachTick);
  QCOMPARE(window.Support().BusyCount(), 1);  // one busy state for all the keys
  timer.stop();
  QTRY_VERIFY_WITH_TIMEOUT(!window.Support().Busy(), kHangLimitMs);
}

void StartUpTest::missingControlFileIsReported() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  QCOMPARE(f.session->Errors().Text(), std::string("No Valid INI Control File Selected"));
  const StatusContent shown = window.Status().Content();
  QCOMPARE(shown.right[2].at(0).text, QString("No Valid INI Control File Selected"));
  QCOMPARE(shown.right[2].at(0).colour, kStatusRed);
  // A command takes the message away; a valid control file then shows instead.
  f.session->Processor().ProcessCommands(std::string("FILE=") + GuiFixture::kControlFile);
  window.Command(cmd::kTwelveHour);
  QCOMPARE(window.Status().Content().right[2].at(0).text, QString("Control File: \"C:\\ctl\\mine.ini\""));
}

void StartUpTest::exitCodeIsTheResultSumAtMost254_data() {
  QTest::addColumn<unsigned>("copied");
  QTest::addColumn<unsigned>("deleted");
  QTest::addColumn<int>("code");
  QTest::newRow("no run") << 0u << 0u << 0;
  QTest::newRow("a few") << 7u << 3u << 10;
  // 255 says the run failed.
  QTest::newRow("254") << 200u << 54u << 254;
  QTest::newRow("255 is not a failure") << 200u << 55u << 254;
  QTest::newRow("256 is not 0") << 200u << 56u << 254;
  QTest::newRow("far above") << 4000000000u << 4000000000u << 254;
}

void StartUpTest::exitCodeIsTheResultSumAtMost254() {
  QFETCH(unsigned, copied);
  QFETCH(unsigned, deleted);
  QFETCH(int, code);
  GuiFixture f;
  MainWindow& window = f.Start("");
  int finished = -1;
  QObject::connect(&window, &MainWindow::Finished, [&](int exit) { finished = exit; });
  f.session->Run().totals.filesCopied = copied;
  f.session->Run().totals.filesDeleted = deleted;
  window.close();
  QVERIFY(window.Destroyed());
  QCOMPARE(finished, code);
  QCOMPARE(window.ExitCode(), code);
}

void StartUpTest::closeDuringWorkOnlyRequestsCancel() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  window.Support().BeginBusy();
  QVERIFY(!window.close());
  QVERIFY(!window.Destroyed());
  QVERIFY(f.ui.CancelRequested());
  QVERIFY(!f.HomeFileExists("Vellory2.ini"));
  window.Support().EndBusy();
  window.Command(cmd::kErrorLogging);  // on: closing writes the Stop row
  QVERIFY(window.close());
  QVERIFY(window.Destroyed());
  QVERIFY(f.HomeFileExists("Vellory2.ini"));
  QVERIFY(f.ReadHomeFile("vellory2_log.csv").find(",Stop,") != std::string::npos);
}

void StartUpTest::closingShowsWhatShuttingDownReports_data() {
  QTest::addColumn<bool>("onStatusBar");      // a message is on the status bar when closing
  QTest::addColumn<bool>("settingsBlocked");  // the settings file cannot be written
  QTest::newRow("nothing to say") << false << false;
  QTest::newRow("status bar message") << true << false;
  QTest::newRow("settings not written") << false << true;
  QTest::newRow("both") << true << true;
}

void StartUpTest::closingShowsWhatShuttingDownReports() {
  QFETCH(bool, onStatusBar);
  QFETCH(bool, settingsBlocked);
  GuiFixture f;
  f.WriteHomeFile("Vellory2.ini", "[LOG_ERRORS]\r\nEL\r\n");
  MainWindow& window = f.Start(std::string("FILE=") + GuiFixture::kControlFile);
  QVERIFY(!f.session->Errors().Pending());
  const auto errorRows = [&] {
    const std::string log = f.ReadHomeFile("vellory2_log.csv");
    int n = 0;
    for (auto at = log.find(",Tagged File Error,"); at != std::string::npos;
         at = log.find(",Tagged File Error,", at + 1))
      ++n;
    return n;
  };
  if (onStatusBar) {
    f.session->Errors().Report(Reporter::kTaggedFile, "Something failed");
    window.PollDrivesAndStatus();
    window.PollDrivesAndStatus();
    QCOMPARE(window.Status().Content().right[2].at(0).text, QString("Something failed"));
    QCOMPARE(errorRows(), 1);  // one row however often the status bar refreshes
  }
  if (settingsBlocked) {
    QCOMPARE(std::remove((f.home + "/Vellory2.ini").c_str()), 0);
    f.dir.MakeDir("home/Vellory2.ini");
  }
  f.asked.clear();
  QVERIFY(window.close());
  // What the status bar showed is not shown again; a settings file that was
  // not written always is.
  QCOMPARE(f.asked.size(), std::size_t{settingsBlocked ? 1u : 0u});
  if (settingsBlocked) {
    QCOMPARE(f.asked[0].title, std::string("Error"));
    QVERIFY2(f.asked[0].text.find("Vellory2.ini") != std::string::npos, f.asked[0].text.c_str());
  }
  QVERIFY(!f.session->Errors().Pending());
  QCOMPARE(errorRows(), onStatusBar ? 1 : 0);
  QVERIFY(f.ReadHomeFile("vellory2_log.csv").find(",Stop,") != std::string::npos);
}

QTEST_MAIN(StartUpTest)
#include "main_window_test.moc"
