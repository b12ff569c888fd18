// At 200% the main window must still fit the screen it opens on: the
// offscreen screen (800 x 600 pixels) holds 400 x 300 at this scale, less
// than the window's default and minimum size.

#include <QApplication>
#include <QScreen>
#include <QStatusBar>
#include <QtTest>

#include "gui_fixture.h"

using namespace v2;
using namespace v2::test;

class ScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void theWindowFitsTheScreenAt200Percent();
};

void ScaleTest::theWindowFitsTheScreenAt200Percent() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  const QRect room = window.screen()->availableGeometry();
  QVERIFY2(room.width() < MainWindow::kMinimumWidth, "the screen is smaller than the window would be");
  QVERIFY2(room.contains(window.frameGeometry()), qPrintable(QString("%1,%2 %3x%4 on %5x%6")
                                                                 .arg(window.x())
                                                                 .arg(window.y())
                                                                 .arg(window.width())
                                                                 .arg(window.height())
                                                                 .arg(room.width())
                                                                 .arg(room.height())));
}

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  ScaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_scale_test.moc"
