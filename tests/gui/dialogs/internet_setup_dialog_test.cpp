// The Internet Test Setup dialog, and the monitor against a server on the
// loopback address: the status bar follows what the server does.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "dialogs/internet_setup_dialog.h"
#include "gui_fixture.h"
#include "services/reporter.h"
#include "shell/command_ids.h"
#include "shell/qt_internet_probe.h"
#include "shell/status_bar.h"

using namespace v2;
using v2::test::GuiFixture;

namespace {

// Answers every request with an empty 200 until it stops listening.
class LoopbackServer : public QObject {
 public:
  // Port 0 lets the system pick a free port, which Url reads back.
  LoopbackServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          // A request is answered only once the blank line ending its headers is in the data read.
          if (!socket->readAll().contains("\r\n\r\n")) return;
          // An empty 200 response is sent, then the connection is closed.
          socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          socket->disconnectFromHost();
        });
      }
    });
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/"; }
  // Closing stops new connections, which makes the Internet test fail.
  void Stop() { server_.close(); }

 private:
  QTcpServer server_;
};

// Joins the texts of the segments in the second group on the status bar's left side, which shows
// the LAN and Internet state.
QString InternetSegment(MainWindow& window) {
  QString line;
  const StatusContent content = window.Status().Content();
  for (const StatusSegment& segment : content.left[1]) line += segment.text;
  return line;
}

}  // namespace

class InternetSetupTest : public QObject {
  Q_OBJECT

 private slots:
  void fieldsShowAndStoreTheSettings();
  void checkBoxesAndButtons();
  void statusBarFollowsALoopbackServer();
  void commandsOpenTheDialogAndTheLog();
};

void InternetSetupTest::fieldsShowAndStoreTheSettings() {
  GuiFixture f;
  InternetTest& internet = f.session->Internet();
  // The LAN source reports down, so the test made when the dialog closes gives state 0.
  internet.SetLanSource([] { return false; });
  internet.SetDownKeys("admin s3cret reboot");
  // A place with zero width and height is set before the dialog opens, and closing must leave a
  // non-empty one.
  f.session->DisplaySize().SetPosition(WindowPositions::kInternetTestSetup, {200, 150, 0, 0});
  InternetSetupDialog dialog(internet, f.session->DisplaySize(), {});
  QCOMPARE(dialog.windowTitle(),
           QString("Internet Test Setup: Set URLs, Enables, Times and Reset Internet Connection Protocol"));

  // Controls are looked up by numeric id. qobject_cast returns null if a control has another type.
  auto* keys = qobject_cast<QLineEdit*>(dialog.Control(8119));
  QVERIFY(keys != nullptr);
  QCOMPARE(keys->echoMode(), QLineEdit::Password);  // the keys show as dots
  dialog.findChild<QPushButton*>("showKeys")->click();
  QCOMPARE(keys->echoMode(), QLineEdit::Normal);

  auto* interval = qobject_cast<QSpinBox*>(dialog.Control(8112));
  auto* downTime = qobject_cast<QSpinBox*>(dialog.Control(8116));
  QCOMPARE(interval->minimum(), 30);
  QCOMPARE(interval->maximum(), 120);
  QCOMPARE(downTime->minimum(), 5);
  QCOMPARE(downTime->maximum(), 60);
  interval->setValue(200);  // the spin keeps its range
  // The interval spin counts seconds: 200 is clamped to 120, which is stored as 120 * 1000 =
  // 120000 ms.
  QCOMPARE(internet.IntervalMs(), 120000);
  downTime->setValue(7);
  // The down time spin counts minutes: 7 * 60000 = 420000 ms.
  QCOMPARE(internet.DownTimeMs(), 420000);

  // Text edits are stored on every change.
  qobject_cast<QLineEdit*>(dialog.Control(8122))->setText("http://example.test/");
  QCOMPARE(internet.Url(2), std::string("http://example.test/"));
  qobject_cast<QLineEdit*>(dialog.Control(8117))->setText("/usr/local/bin/modem-reset");
  QCOMPARE(internet.DownProgram(), std::string("/usr/local/bin/modem-reset"));

  dialog.show();
  qobject_cast<QPushButton*>(dialog.Control(8104))->click();  // Done
  QVERIFY(!dialog.isVisible());
  QCOMPARE(internet.State().state, 0);  // tested at once: the LAN is down
  const WindowRect kept = f.session->DisplaySize().Position(WindowPositions::kInternetTestSetup);
  QVERIFY(!kept.Empty());
}

void InternetSetupTest::checkBoxesAndButtons() {
  GuiFixture f;
  InternetTest& internet = f.session->Internet();
  internet.SetLanSource([] { return true; });
  InternetSetupDialog dialog(internet, f.session->DisplaySize(), {});
  auto* connected = qobject_cast<QCheckBox*>(dialog.Control(8108));
  auto* down = qobject_cast<QCheckBox*>(dialog.Control(8109));
  // The connected box starts checked and the down box unchecked.
  QVERIFY(connected->isChecked());
  QVERIFY(!down->isChecked());

  down->click();  // off: both tests on
  QVERIFY(internet.InternetTestOn() && internet.DownTestOn());
  connected->click();  // on: both tests off, the LAN asked
  QVERIFY(!internet.InternetTestOn() && !internet.DownTestOn());
  QVERIFY(!down->isChecked());
  // Turning both tests off asks the LAN, which reports up, and marks the Internet not tested.
  QCOMPARE(internet.State().state, ConnectionState::kLanUp | ConnectionState::kNotTested);
  connected->click();
  QVERIFY(internet.InternetTestOn() && !internet.DownTestOn());

  auto* example = qobject_cast<QPushButton*>(dialog.Control(8125));
  QCOMPARE(example->text(), QString("Reset Protocol Example: 1"));
  // Each click fills in one of two example reset settings and moves the button's number on,
  // wrapping from 2 back to 1. The second example sets a command and clears the keys field.
  example->click();
  QCOMPARE(internet.DownProgram(), std::string("c:\\util\\plink.exe"));
  QCOMPARE(internet.DownKeys(), std::string("lmwx3 fpd65 zrgvfy"));
  QCOMPARE(example->text(), QString("Reset Protocol Example: 2"));
  example->click();
  QCOMPARE(internet.DownCommand(), std::string("B1 Off Delay3000 B1 On Exit"));
  QCOMPARE(qobject_cast<QLineEdit*>(dialog.Control(8119))->text(), QString());
  QCOMPARE(example->text(), QString("Reset Protocol Example: 1"));

  // Test Reset runs the reset directly: here the program is missing.
  qobject_cast<QPushButton*>(dialog.Control(8126))->click();
  // The missing program is reported in the session's errors, and no reset is left requested.
  QCOMPARE(f.session->Errors().Text(), std::string("File Not Found: \"c:\\Marrowfield\\Voltmarsh\\Voltmarsh.exe\""));
  QVERIFY(!internet.ResetRequested());
  f.session->Errors().Discard();

  // The defaults clear the reset program and bring back the default URLs.
  qobject_cast<QPushButton*>(dialog.Control(8114))->click();  // defaults
  QCOMPARE(internet.DownProgram(), std::string());
  QCOMPARE(qobject_cast<QLineEdit*>(dialog.Control(8120))->text(), QString("https://www.wikipedia.org/"));
}

void InternetSetupTest::statusBarFollowsALoopbackServer() {
  LoopbackServer server;
  GuiFixture f;
  QtInternetProbe probe;
  InternetTest& internet = f.session->Internet();
  internet.SetLanSource([] { return true; });
  // The Qt probe sends real requests. Only URL 0, the loopback server, is set, so the count shown
  // is 1.
  internet.SetProbe(&probe);
  internet.SetUrl(0, server.Url());
  for (int i = 1; i < InternetTest::kUrls; ++i) internet.SetUrl(i, "");
  MainWindow& window = f.Start("");

  // The first poll starts a test, the wait lets its request finish, and the second poll puts the
  // result in the status bar.
  window.PollConnection();
  QTRY_COMPARE_WITH_TIMEOUT(internet.PendingRequests(), 0, v2::test::kHangLimitMs);
  window.PollConnection();
  QCOMPARE(InternetSegment(window), QString("LAN: Up, Internet: Up (1)"));

  // The server stops answering: the next test finds the Internet down.
  server.Stop();
  // Moving the fixture clock 60 s on makes the next poll start a new test, shown as "Test" while
  // it runs.
  f.clock.Advance(60000);
  window.PollConnection();
  QCOMPARE(InternetSegment(window), QString("LAN: Up, Internet: Test"));
  QTRY_COMPARE_WITH_TIMEOUT(internet.PendingRequests(), 0, v2::test::kHangLimitMs);
  window.PollConnection();
  QCOMPARE(InternetSegment(window), QString("LAN: Up, Internet: Down"));
  // The probe is detached before it is destroyed, since it is declared after the fixture and so is
  // destroyed first.
  internet.SetProbe(nullptr);
}

void InternetSetupTest::commandsOpenTheDialogAndTheLog() {
  GuiFixture f;
  MainWindow& window = f.Start("");
  for (const int id : {cmd::kInternetSetup, cmd::kInternetSetupButton}) {
    QString caption;
    // The timer fires inside the modal loop that Command starts. It reads the caption and clicks
    // Done so that Command returns. With no modal dialog up, the caption stays empty and the check
    // below fails.
    QTimer::singleShot(0, [&caption] {
      auto* dialog = qobject_cast<InternetSetupDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      caption = dialog->windowTitle();
      qobject_cast<QPushButton*>(dialog->Control(8104))->click();
    });
    window.Command(id);
    QVERIFY(caption.startsWith("Internet Test Setup: "));
  }
  window.Command(cmd::kViewErrorLog);  // no log yet
  // The missing log is reported in the third group on the status bar's right side.
  QCOMPARE(window.Status().Content().right[2].at(0).text,
           QString::fromStdString("File Not Found: \"" + f.home + "/vellory2_log.csv\""));
}

QTEST_MAIN(InternetSetupTest)
#include "internet_setup_dialog_test.moc"
