// The busy state and the status texts: nesting with the Busy menu bar and
// disabled toolbars, busy texts, the dots, and fitting texts.

#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

#include "frontend/text_fit.h"
#include "gui_fixture.h"
#include "shell/main_menus.h"
#include "shell/status_bar.h"
#include "shell/status_texts.h"
#include "shell/window_toolbars.h"

using namespace v2;
using namespace v2::test;

class BusyTest : public QObject {
  Q_OBJECT

 private slots:
  void nestingKeepsTheBusyMenuUntilTheLastEnd();
  void dotsStepEverySecondAndWrap();
  void dotsStepAcrossTheClockWrap();
  void statusTextWhileBusyKeepsTheBusyText();
  void doneTextEndsTheBusyPhase();
  void textsStopAtTheirCapacity();
  void pollCancel_data();
  void pollCancel();
  void shortenToFit_data();
  void shortenToFit();
};

// Busy begins nest as a count. The Busy menu bar and disabled toolbars stay until the count falls
// back to zero, and EndBusy reports whether work is still busy.
void BusyTest::nestingKeepsTheBusyMenuUntilTheLastEnd() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  const QStringList normal{"&File", "&Options", "&Drives", "&Help"};
  QCOMPARE(window.Menus().BarTitles(), normal);

  window.Support().BeginBusy();
  window.Support().BeginBusy();
  QCOMPARE(window.Menus().BarTitles(), QStringList{"Busy"});
  QVERIFY(!window.Toolbars().Bar(0)->isEnabled());
  QVERIFY(window.Support().EndBusy());  // two begins, one end: still busy
  QCOMPARE(window.Menus().BarTitles(), QStringList{"Busy"});
  QVERIFY(!window.Toolbars().Bar(3)->isEnabled());
  // The second end brings the count to zero, so EndBusy returns false and the normal menus and
  // enabled toolbars come back.
  QVERIFY(!window.Support().EndBusy());
  QCOMPARE(window.Menus().BarTitles(), normal);
  QVERIFY(window.Toolbars().Bar(0)->isEnabled());
  // Ending more often than beginning stays at zero: the next begin is busy again.
  QVERIFY(!window.Support().EndBusy());
  window.Support().BeginBusy();
  QCOMPARE(window.Menus().BarTitles(), QStringList{"Busy"});

  // The Busy menu's one item is Cancel.
  QMenu* busy = window.menuBar()->actions().at(0)->menu();
  QCOMPARE(busy->actions().size(), 1);
  QCOMPARE(busy->actions().at(0)->text(), QString("Cancel"));
  QVERIFY(!f.ui.CancelRequested());
  // Triggering Cancel only raises the request on the interface; it does not end the busy state, so
  // EndAllBusy is still needed to reach zero.
  busy->actions().at(0)->trigger();
  QVERIFY(f.ui.CancelRequested());
  window.Support().EndAllBusy();
  QCOMPARE(window.Support().BusyCount(), 0);
}

// Dots step only once a full second has passed on the fixture's still clock: after 999 ms no step,
// after the 1000th ms one step. Starting from one dot, six steps show 2, 3, 4, 5, then 1 and 2
// dots again, so the count wraps after five.
void BusyTest::dotsStepEverySecondAndWrap() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  BusyStatus& support = window.Support();
  support.BeginBusy();
  support.SetBusyText("Reading");
  QStringList shown;
  for (int i = 0; i < 6; ++i) {
    QVERIFY(!support.StepDots());  // not a second yet
    f.clock.Advance(999);
    QVERIFY(!support.StepDots());
    f.clock.Advance(1);
    QVERIFY(support.StepDots());
    shown << QString::fromStdString(support.Texts().Displayed());
  }
  QCOMPARE(shown, (QStringList{"Reading..", "Reading...", "Reading....", "Reading.....", "Reading.", "Reading.."}));
  QCOMPARE(window.Status().Content().left[0].at(0).text, QString("Reading.."));
  // Not busy: no dots.
  support.EndBusy();
  // Once the busy state ends, the text is shown bare and the clock no longer steps any dots.
  QCOMPARE(support.Texts().Displayed(), std::string("Reading"));
  f.clock.Advance(5000);
  QVERIFY(!support.StepDots());
}

// The dot timer counts elapsed time modulo kTimeModulusMs, so a step is judged by the difference
// even when the raw time has wrapped: 400 ms before the modulus to 500 ms past it is 900 ms, too
// soon; to 600 ms past it is 1000 ms, a step.
void BusyTest::dotsStepAcrossTheClockWrap() {
  StatusTexts texts;
  texts.BeginBusy();
  texts.SetBusyText("Copying");
  QVERIFY(texts.StepDots(StatusTexts::kTimeModulusMs - 400));
  QVERIFY(!texts.StepDots(StatusTexts::kTimeModulusMs + 500));  // 900 ms later, past the wrap
  QVERIFY(texts.StepDots(StatusTexts::kTimeModulusMs + 600));   // 1000 ms later
}

void BusyTest::statusTextWhileBusyKeepsTheBusyText() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  BusyStatus& support = window.Support();
  support.SetStatusText("Ready");
  support.BeginBusy();
  support.SetBusyText("Totaling");
  // While busy, a status text is not shown; the busy text stays current and the text from before
  // the busy phase is kept as Previous.
  support.SetStatusText("Something else");
  QCOMPARE(support.Texts().Current(), std::string("Totaling"));
  QCOMPARE(support.Texts().Previous(), std::string("Ready"));
  f.clock.Advance(1000);
  QVERIFY(support.StepDots());  // the dots keep stepping
  QCOMPARE(support.Texts().Displayed(), std::string("Totaling.."));
  support.EndBusy();
  support.SetStatusText("Done now");
  QCOMPARE(support.Texts().Displayed(), std::string("Done now"));
}

void BusyTest::doneTextEndsTheBusyPhase() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  BusyStatus& support = window.Support();
  support.SetBusyText("Working");
  // Setting a busy text with no BeginBusy still sets one wait cursor, and a second busy text does
  // not stack another, so the single done text removes it.
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  support.SetBusyText("Reading");  // still one wait cursor
  support.SetDoneText("Finished");
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(support.Texts().Previous(), std::string());
  QCOMPARE(support.Texts().Current(), std::string("Finished"));
}

void BusyTest::textsStopAtTheirCapacity() {
  StatusTexts texts;
  texts.SetStatusText(std::string(400, 'x'));
  // Texts are cut to 299 characters, so a 400-character text keeps its first 299.
  QCOMPARE(texts.Current().size(), std::size_t{299});
  texts.BeginBusy();
  QCOMPARE(texts.Displayed().size(), std::size_t{299});  // the dots do not go past it either
  texts.SetStatusText(std::string(10, 'y'));             // busy: not taken
  QCOMPARE(texts.Current(), std::string(299, 'x'));
  texts.SetBusyText(std::string(298, 'z'));
  // A 298-character busy text gets its one dot, reaching exactly 299; a further dot would exceed
  // the capacity, so stepping leaves it at one.
  QCOMPARE(texts.Displayed(), std::string(298, 'z') + ".");
  texts.StepDots(StatusTexts::kDotStepMs);
  QCOMPARE(texts.Displayed(), std::string(298, 'z') + ".");  // two dots would pass the capacity
}

// The cancel button is placed at 100,100 with size 80x30. The press cases show that the point
// 80,30 relative to the button still counts as inside while 81 across does not.
void BusyTest::pollCancel_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QPoint>("at");  // in the cancel button, for a press
  QTest::addColumn<bool>("cancels");
  QTest::newRow("nothing") << "" << QPoint() << false;
  QTest::newRow("Escape") << "escape" << QPoint() << true;
  QTest::newRow("another key") << "key" << QPoint() << false;
  QTest::newRow("press inside") << "press" << QPoint(10, 5) << true;
  QTest::newRow("press on the far corner") << "press" << QPoint(80, 30) << true;
  QTest::newRow("press just outside") << "press" << QPoint(81, 15) << false;
  QTest::newRow("right button inside") << "right" << QPoint(10, 5) << false;
}

void BusyTest::pollCancel() {
  QFETCH(QString, input);
  QFETCH(QPoint, at);
  QFETCH(bool, cancels);
  GuiFixture f;
  MainWindow& window = f.Start("");
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QPushButton cancel("Cancel", window.centralWidget());
  cancel.setGeometry(100, 100, 80, 30);
  cancel.show();
  f.ui.SetCancelButton(&cancel);
  QVERIFY(!f.ui.PollCancel());
  if (input == "escape" || input == "key") {
    QTest::keyClick(window.windowHandle(), input == "escape" ? Qt::Key_Escape : Qt::Key_A);
  } else if (!input.isEmpty()) {
    // The point is given in the button's coordinates, taken to the screen and back into the
    // window's coordinates, because the press is sent to the window handle.
    const QPoint global = cancel.mapToGlobal(at);
    const QPoint local = window.windowHandle()->mapFromGlobal(global);
    QTest::mousePress(window.windowHandle(), input == "right" ? Qt::RightButton : Qt::LeftButton, {}, local);
  }
  QCOMPARE(f.ui.PollCancel(), cancels);
  QCOMPARE(f.ui.PollCancel(), cancels);  // the request stays until the work is done
  f.ui.ClearCancel();
  QVERIFY(!f.ui.PollCancel());
}

// With one unit a character, a shortened text is a head, "..." and a tail: width 18 gives 8+3+7
// characters, width 14 gives 6+3+5. For width 3 the result stays at 3+3+2 and is still too wide.
void BusyTest::shortenToFit_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("width");  // one unit per character
  QTest::addColumn<QString>("fitted");
  QTest::addColumn<bool>("shortened");
  QTest::newRow("fits") << "C:\\Data\\Mail" << 20 << "C:\\Data\\Mail" << false;
  QTest::newRow("one step") << "0123456789ABCDEFGHIJ" << 18 << "01234567...DEFGHIJ" << true;
  QTest::newRow("steps until it fits") << "0123456789ABCDEFGHIJ" << 14 << "012345...FGHIJ" << true;
  // Half the length less one would fall below 4: it stops, too wide.
  QTest::newRow("stops at the floor") << "0123456789ABCDEFGHIJ" << 3 << "012...IJ" << true;
  QTest::newRow("short text untouched") << "012345678" << 3 << "012345678" << false;
  // Thirteen two-byte characters fit width 11 as 4+3+4 characters, so shortening counts characters
  // rather than bytes.
  QTest::newRow("characters, not bytes") << QString::fromUtf8("ééééééééééééé") << 11 << QString::fromUtf8("éééé...éééé")
                                         << true;
}

void BusyTest::shortenToFit() {
  QFETCH(QString, text);
  QFETCH(int, width);
  QFETCH(QString, fitted);
  QFETCH(bool, shortened);
  std::string t = text.toStdString();
  // The measure decodes UTF-8 and counts its characters, matching the one-unit-per-character
  // widths in the data.
  const bool result = ShortenToFit(t, width, [](std::string_view s) {
    return static_cast<int>(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).size());
  });
  QCOMPARE(QString::fromStdString(t), fitted);
  QCOMPARE(result, shortened);
}

QTEST_MAIN(BusyTest)
#include "busy_status_test.moc"
