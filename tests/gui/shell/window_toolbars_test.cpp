// The toolbars: instance slots and window placement, the rows restored from
// the remembered rectangles and written back through the settings file, the
// drive buttons and the connection image.

#include <QAction>
#include <QToolBar>
#include <QtTest>

#include <memory>

#include "gui_fixture.h"
#include "monitor/connection_state.h"
#include "platform/text.h"
#include "shell/command_ids.h"
#include "shell/icons.h"
#include "shell/instance_slot.h"
#include "shell/toolbar_rules.h"
#include "shell/window_toolbars.h"

using namespace v2;
using namespace v2::test;

class ToolbarsTest : public QObject {
  Q_OBJECT

 private slots:
  void elevenInstances();
  void windowPlacedWithTheInstanceOffset();
  void arrangeBands_data();
  void arrangeBands();
  void rowsRoundTripThroughTheSettingsFile();
  void unusableRectanglesFallBackToOneRow();
  void defaultPositionsPutEveryToolbarBackOnOneRow();
  void driveButtonsFollowTheDriveList();
  void connectionImage_data();
  void connectionImage();
  void connectionPictureShowsBothHalves();
};

// Claims eleven slots under one name: copy n, counted from 0, gets offset 25 * n and slot n + 1
// and holds its lock, so the tenth gets 225; the eleventh gets offset 250 and reports slot 10
// without a lock.
void ToolbarsTest::elevenInstances() {
  GuiFixture f;  // a runtime directory of its own
  std::vector<std::unique_ptr<InstanceSlot>> copies;
  for (int n = 0; n < 11; ++n) {
    copies.push_back(std::make_unique<InstanceSlot>());
    const int offset = copies.back()->Claim("vellory2");
    if (n < 10) {
      QCOMPARE(offset, 25 * n);
      QCOMPARE(copies.back()->Slot(), n + 1);
      QVERIFY(copies.back()->HoldsLock());
    } else {
      QCOMPARE(offset, 250);  // shares the last offset, owns no slot
      QCOMPARE(copies.back()->Slot(), 10);
      QVERIFY(!copies.back()->HoldsLock());
    }
  }
  // A copy that ends frees its slot for the next one.
  copies[3].reset();
  // Releasing copies[3] (slot 4, offset 75) frees the first gap, so a new claim gets 75, not the
  // overflow offset 250.
  InstanceSlot next;
  QCOMPARE(next.Claim("vellory2"), 75);
  // Another program name has slots of its own.
  InstanceSlot other;
  // Slots are kept per program name, so a new name starts again at offset 0.
  QCOMPARE(other.Claim("Nightly"), 0);
  QCOMPARE(InstanceSlot::LockName("vellory2", 3), std::string("Display Size check for vellory2 #3 alreay running"));
}

void ToolbarsTest::windowPlacedWithTheInstanceOffset() {
  GuiFixture f;
  InstanceSlot first;
  // This claim takes offset 0, so the window's own claim gets offset 25.
  first.Claim("vellory2");  // another copy holds slot 0
  MainWindow& window = f.Start("");
  QCOMPARE(window.Slot().Offset(), 25);
  // No remembered place: offset + 75 at 700 x 550; remembered without the offset.
  QCOMPARE(window.frameGeometry().topLeft(), QPoint(100, 100));
  // With no remembered place the frame is placed at the offset plus 75, that is at 100, and sized
  // 700 x 550.
  QCOMPARE(window.frameGeometry().size(), QSize(700, 550));
  // The stored rectangle drops the offset: 100 - 25 = 75 for left and top, 75 + 700 = 775 and 75 +
  // 550 = 625.
  QCOMPARE(f.session->DisplaySize().Position(0), (WindowRect{75, 75, 775, 625}));
  window.move(130, 110);
  // After a move to (130, 110) the stored rectangle is 105, 85, 805, 635, again without the
  // offset.
  QCOMPARE(f.session->DisplaySize().Position(0), (WindowRect{105, 85, 805, 635}));
}

// Each row holds the four remembered rectangles as one flat list, the expected order as pairs of
// band and new-row flag, and whether the arrangement falls back to the default order.
void ToolbarsTest::arrangeBands_data() {
  QTest::addColumn<QVector<int>>("rects");  // left, top, right, bottom of bands 1-4
  QTest::addColumn<QVector<int>>("order");  // band, then 1 when it starts a row
  QTest::addColumn<bool>("reset");
  const QVector<int> defaults{0, 0, 1, 0, 2, 0, 3, 0};
  QTest::newRow("one row in order") << QVector<int>{0, 0, 200, 30, 200, 0, 240, 30, 240, 0, 400, 30, 400, 0, 600, 30}
                                    << defaults << false;
  // Sorted by left edge within one row: band 1 at 0, band 2 at 40, band 0 at 300, band 3 at 500.
  QTest::newRow("reordered in one row") << QVector<int>{300, 0, 500, 30, 0, 0, 40, 30, 40, 0, 300, 30, 500, 0, 700, 30}
                                        << QVector<int>{1, 0, 2, 0, 0, 0, 3, 0} << false;
  // Band 2 is the first one at top 30, so it starts the second row.
  QTest::newRow("two rows") << QVector<int>{0, 0, 200, 30, 200, 0, 240, 30, 0, 30, 300, 60, 300, 30, 500, 60}
                            << QVector<int>{0, 0, 1, 0, 2, 1, 3, 0} << false;
  // Top 0 holds band 1 (left 0) and band 3 (left 40), top 30 holds band 2 and top 60 holds band 0,
  // and each new top starts a row.
  QTest::newRow("three rows") << QVector<int>{0, 60, 200, 90, 0, 0, 40, 30, 0, 30, 300, 60, 40, 0, 240, 30}
                              << QVector<int>{1, 0, 3, 0, 2, 1, 0, 1} << false;
  // The second row begins at x 20 instead of 0, which forces a reset.
  QTest::newRow("row not starting at the left")
      << QVector<int>{0, 0, 200, 30, 200, 0, 240, 30, 20, 30, 300, 60, 300, 30, 500, 60} << defaults << true;
  // Band 0 is 31 high against the expected 30, which forces a reset.
  QTest::newRow("wrong height") << QVector<int>{0, 0, 200, 31, 200, 0, 240, 30, 240, 0, 400, 30, 400, 0, 600, 30}
                                << defaults << true;
  QTest::newRow("negative top") << QVector<int>{0, -30, 200, 0, 200, 0, 240, 30, 240, 0, 400, 30, 400, 0, 600, 30}
                                << defaults << true;
  QTest::newRow("nothing remembered") << QVector<int>(16, 0) << defaults << true;
}

void ToolbarsTest::arrangeBands() {
  QFETCH(QVector<int>, rects);
  QFETCH(QVector<int>, order);
  QFETCH(bool, reset);
  std::array<WindowRect, 4> remembered{};
  for (int i = 0; i < 4; ++i)
    remembered[static_cast<std::size_t>(i)] = {rects[4 * i], rects[4 * i + 1], rects[4 * i + 2], rects[4 * i + 3]};
  // Each band's expected height is given as 30, matching the rows in the data.
  const BandArrangement got = ArrangeBands(remembered, {30, 30, 30, 30});
  QCOMPARE(got.reset, reset);
  for (int i = 0; i < 4; ++i) {
    QCOMPARE(got.order[static_cast<std::size_t>(i)].band, order[2 * i]);
    QCOMPARE(got.order[static_cast<std::size_t>(i)].newRow, order[2 * i + 1] == 1);
  }
}

void ToolbarsTest::rowsRoundTripThroughTheSettingsFile() {
  // The first run: the drives toolbar dragged to a second row, then closed.
  std::string written;
  std::array<WindowRect, 4> bands{};
  {
    GuiFixture f;
    MainWindow& window = f.Start("");
    WindowToolbars& toolbars = window.Toolbars();
    QCOMPARE(toolbars.Rows(), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
    // removeToolBar hides the bar, so after the break and the re-add it is shown again alone on a
    // new row.
    window.removeToolBar(toolbars.Bar(2));
    window.addToolBarBreak();
    window.addToolBar(toolbars.Bar(2));
    toolbars.Bar(2)->show();
    // The layout settles through the event loop, so the rows are polled with QTRY.
    QTRY_COMPARE_WITH_TIMEOUT(toolbars.Rows(), (std::vector<std::vector<int>>{{0, 1, 3}, {2}}), kHangLimitMs);
    window.close();
    QVERIFY(window.Destroyed());
    // The settings file is read after the close, once the positions have been written.
    written = f.ReadHomeFile("Vellory2.ini");
    for (int i = 0; i < 4; ++i)
      bands[static_cast<std::size_t>(i)] = f.session->DisplaySize().Position(WindowToolbars::PositionEntry(i));
    QVERIFY(bands[2].top > bands[0].top);
    const WindowRect& d = bands[2];
    // Band 2's rectangle must appear in the file as the Pos9 entry.
    QVERIFY(written.find(Format("Pos9=%d, %d, %d, %d", d.left, d.top, d.right, d.bottom)) != std::string::npos);
  }
  // The next run restores the rows from the settings file and writes them back unchanged.
  GuiFixture f;
  // A fresh fixture has its own home directory, so the saved file is written there before Start
  // reads it.
  f.WriteHomeFile("Vellory2.ini", written);
  MainWindow& window = f.Start("");
  QTRY_COMPARE_WITH_TIMEOUT(window.Toolbars().Rows(), (std::vector<std::vector<int>>{{0, 1, 3}, {2}}), kHangLimitMs);
  window.close();
  for (int i = 0; i < 4; ++i)
    QCOMPARE(f.session->DisplaySize().Position(WindowToolbars::PositionEntry(i)), bands[static_cast<std::size_t>(i)]);
}

// Pos9 is 69 high (30 to 99), which no bar has, so every band falls back to one row; on close the
// entries are rewritten from the real layout, with Pos11 as high as band 0 and Pos9 back at top 0.
void ToolbarsTest::unusableRectanglesFallBackToOneRow() {
  GuiFixture f;
  // Band 3 remembered with a height no toolbar has.
  f.WriteHomeFile("Vellory2.ini",
                  "[DISPLAY_POSITIONS]\r\nPos11=0, 0, 200, 30\r\nPos10=200, 0, 240, 30\r\n"
                  "Pos9=0, 30, 300, 99\r\nPos8=300, 30, 500, 60\r\n");
  MainWindow& window = f.Start("");
  QTRY_COMPARE_WITH_TIMEOUT(window.Toolbars().Rows(), (std::vector<std::vector<int>>{{0, 1, 2, 3}}), kHangLimitMs);
  const int height = window.Toolbars().BandHeight(0);
  window.close();
  QCOMPARE(f.session->DisplaySize().Position(11).Height(), std::int64_t{height});
  QCOMPARE(f.session->DisplaySize().Position(9).top, 0);
}

void ToolbarsTest::defaultPositionsPutEveryToolbarBackOnOneRow() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  WindowToolbars& toolbars = window.Toolbars();
  window.removeToolBar(toolbars.Bar(2));
  window.addToolBarBreak();
  window.addToolBar(toolbars.Bar(2));
  toolbars.Bar(2)->show();
  QTRY_COMPARE_WITH_TIMEOUT(toolbars.Rows(), (std::vector<std::vector<int>>{{0, 1, 3}, {2}}), kHangLimitMs);
  // The menu command and the toolbar button restore the same single top row, each tried after the
  // other.
  for (const int id : {cmd::kDefaultPositions, cmd::kDefaultPositionsButton}) {
    window.Command(id);
    QTRY_COMPARE_WITH_TIMEOUT(toolbars.Rows(), (std::vector<std::vector<int>>{{0, 1, 2, 3}}), kHangLimitMs);
    for (int i = 0; i < 4; ++i) {
      QVERIFY(toolbars.Bar(i)->isVisible());
      QCOMPARE(window.toolBarArea(toolbars.Bar(i)), Qt::TopToolBarArea);
    }
  }
}

void ToolbarsTest::driveButtonsFollowTheDriveList() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  QToolBar* drives = window.Toolbars().Bar(2);
  QStringList tips;
  for (const QAction* action : drives->actions()) tips << action->toolTip().left(2);
  // The first two characters of each tooltip name the fixture's drives, C and E, in order.
  QCOMPARE(tips, (QStringList{"C:", "E:"}));
  QVERIFY(window.Toolbars().Button(cmd::DriveCommand('E')) != nullptr);
  // These two fixed values pin the mapping from a character to a command id.
  QCOMPARE(cmd::DriveCommand('A'), 0x249a);
  QCOMPARE(cmd::DriveCommand('*'), 0x24b4);
  // A drive that appears is added at the next tick of timer 0.
  f.dir.MakeDir("f");
  f.UseDrives("CEF");
  // A poll right after the drive list gains F is enough to add its button.
  window.PollDrivesAndStatus();
  QVERIFY(window.Toolbars().Button(cmd::DriveCommand('F')) != nullptr);
}

void ToolbarsTest::connectionImage_data() {
  QTest::addColumn<int>("state");
  QTest::addColumn<int>("image");
  using S = ConnectionState;
  QTest::newRow("LAN and Internet down") << 0 << 18;
  QTest::newRow("LAN and Internet up") << (S::kLanUp | S::kInternetUp) << 17;
  QTest::newRow("nothing known") << int(S::kNothingKnown) << 13;
  QTest::newRow("LAN up, Internet not tested") << (S::kLanUp | S::kNotTested) << 14;
  QTest::newRow("LAN up, Internet testing") << (S::kLanUp | S::kTestRunning) << 15;
  QTest::newRow("LAN up, Internet down") << int(S::kLanUp) << 16;
  QTest::newRow("LAN down, Internet up") << int(S::kInternetUp) << 16;
  QTest::newRow("LAN unknown only") << int(S::kLanUnknown) << 18;
}

void ToolbarsTest::connectionImage() {
  QFETCH(int, state);
  QFETCH(int, image);
  // ConnectionImage is checked on its own, then through the window: setting the monitor's state
  // and polling makes the toolbar show the same image.
  QCOMPARE(ConnectionImage(state), image);
  GuiFixture f;
  MainWindow& window = f.Start("");
  f.session->Monitor().State().state = state;
  window.PollConnection();
  QCOMPARE(window.Toolbars().ConnectionImageShown(), image);
}

void ToolbarsTest::connectionPictureShowsBothHalves() {
  // LAN up, Internet down: the globe's left half green, its right half red.
  // Its 20 x 20 picture, at the points (4, 12) and (16, 12), between the globe's lines.
  const QImage picture = icons::Connection(16).pixmap(QSize(20, 20)).toImage();
  const QColor left = picture.pixelColor(4, 12), right = picture.pixelColor(16, 12);
  // The bounds tell green from red without depending on exact shades; the colour name is printed
  // on failure.
  QVERIFY2(left.green() > 120 && left.red() < 100, qPrintable(left.name()));
  QVERIFY2(right.red() > 180 && right.green() < 100, qPrintable(right.name()));
  // Not tested: the right half white.
  const QColor untested = icons::Connection(14).pixmap(QSize(20, 20)).toImage().pixelColor(16, 12);
  // White here means all three channels above 200.
  QVERIFY2(untested.red() > 200 && untested.green() > 200 && untested.blue() > 200, qPrintable(untested.name()));
}

QTEST_MAIN(ToolbarsTest)
#include "window_toolbars_test.moc"
