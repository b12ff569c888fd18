// The update check in the window: a verified package turns the View web site
// item and button into the install command, which opens the package; without
// one the command opens the home page; closing never waits for a slow server.

#include <QtTest>

#include <chrono>
#include <cstdlib>

#include "gui_fixture.h"
#include "services/reporter.h"
#include "shell/command_ids.h"
#include "shell/main_menus.h"
#include "shell/web_site_update.h"
#include "shell/window_toolbars.h"
#include "update/loopback_server.h"
#include "update/sha256.h"

using namespace v2;
using namespace v2::test;

namespace {

// The package's bytes are this string, so the downloaded file passes the hash check only while its
// contents stay equal to it.
const std::string kPackage = "a Debian package";

// Records each target handed to the opener and launches nothing; the lambda always returns 0.
struct Opened {
  std::vector<std::string> targets;
  // The lambda captures this, so the Opened must outlive every call made through the returned
  // opener; the second argument is ignored.
  UpdateCheck::Opener opener() {
    return [this](const std::string& target, const std::string&) {
      targets.push_back(target);
      return 0;
    };
  }
};

}  // namespace

class UpdateTest : public QObject {
  Q_OBJECT

 private slots:
  void verifiedPackageIsOfferedAndOpened();
  void withoutAnUpdateTheCommandOpensTheHomePage();
  void closeDuringASlowDownloadDoesNotWait();
};

// The server answers three paths: the root names the update directory, that directory lists V2-99
// with the SHA-256 of kPackage, and the package file itself; the window finds the server through
// VELLORY2_UPDATE_URL, which is set before the fixture starts.
void UpdateTest::verifiedPackageIsOfferedAndOpened() {
  LoopbackServer server;
  server.Set("/", {"Update_Directory_V=new/\n"});
  server.Set("/new/", {"Vellory2_V2-99 sha256=" + Sha256Hex(kPackage) + "\n"});
  server.Set("/new/Vellory2_V2-99_Setup.deb", {kPackage});
  ::setenv("VELLORY2_UPDATE_URL", server.Url().c_str(), 1);
  GuiFixture f;
  MainWindow& window = f.Start("");
  QAction* item = window.Menus().Action(cmd::kWebSite);
  QAction* button = window.Toolbars().Button(cmd::kWebSite);
  // Right after start the item still shows the web site text; the check runs in the background, so
  // the install text is awaited for up to kHangLimitMs.
  QCOMPARE(item->text().toStdString(), WebSiteItemText());
  QTRY_COMPARE_WITH_TIMEOUT(item->text(), QString("&Install Vellory2 Program Update: V2-98 -> V2-99"), kHangLimitMs);
  QVERIFY(item->isChecked());
  QCOMPARE(button->toolTip(), QString("Install Vellory2 Program Update: V2-98 -> V2-99"));
  QVERIFY(f.HomeFileExists("Vellory2_V2-99_Setup.deb"));

  Opened opened;
  window.Update().SetOpener(opened.opener());
  window.Command(cmd::kWebSite);
  // With a verified package the command hands the opener the saved file's full path in the home
  // directory, not a URL.
  QCOMPARE(opened.targets, std::vector<std::string>{f.home + "/Vellory2_V2-99_Setup.deb"});

  // Changed on the disk since: not opened, and the item is the web site's again.
  f.WriteHomeFile("Vellory2_V2-99_Setup.deb", "something else");
  // The rewritten file no longer matches the hash, so the opener is not called again, the saved
  // file is removed and the item goes back to the web site text.
  window.Command(cmd::kWebSite);
  QCOMPARE(opened.targets.size(), std::size_t{1});
  QCOMPARE(item->text().toStdString(), WebSiteItemText());
  QVERIFY(!item->isChecked());
  QVERIFY(!f.HomeFileExists("Vellory2_V2-99_Setup.deb"));
  // The failure may come either as a question box or as recorded error text, and either is
  // accepted.
  QVERIFY(f.AskedContaining("Failed Update Program Setup: ") == 1 ||
          QString::fromStdString(f.session->Errors().Text()).startsWith("Failed Update Program Setup: "));
  ::unsetenv("VELLORY2_UPDATE_URL");
}

void UpdateTest::withoutAnUpdateTheCommandOpensTheHomePage() {
  LoopbackServer server;
  server.Set("/", {"Update_Directory_V=new/\n"});
  // The listing offers only V2-98, the version the install text above shows as the current one, so
  // there is nothing to install.
  server.Set("/new/", {"Vellory2_V2-98 sha256=" + Sha256Hex(kPackage) + "\n"});
  ::setenv("VELLORY2_UPDATE_URL", server.Url().c_str(), 1);
  GuiFixture f;
  MainWindow& window = f.Start("");
  // The command is only tried once the background check has finished.
  QTRY_VERIFY_WITH_TIMEOUT(!window.Update().Running(), kHangLimitMs);
  QCOMPARE(window.Update().Check().Status(), int{UpdateCheck::kChecking});
  Opened opened;
  window.Update().SetOpener(opened.opener());
  window.Command(cmd::kWebSite);
  // Without an update the opener receives the server URL itself.
  QCOMPARE(opened.targets, std::vector<std::string>{server.Url()});
  QCOMPARE(window.Menus().Action(cmd::kWebSite)->text().toStdString(), WebSiteItemText());
  ::unsetenv("VELLORY2_UPDATE_URL");
}

void UpdateTest::closeDuringASlowDownloadDoesNotWait() {
  LoopbackServer server;
  server.Set("/", {std::string(1000, 'x'), 200, "", true});  // 100 seconds
  ::setenv("VELLORY2_UPDATE_URL", server.Url().c_str(), 1);
  GuiFixture f;
  MainWindow& window = f.Start("");
  // Waits until the server has begun its slow answer, so the close lands in the middle of the
  // download.
  QVERIFY(server.AwaitSlowStart(std::chrono::minutes(2)));
  window.close();
  // Both hold straight after close: closing did not block until the answer ended.
  QVERIFY(window.Destroyed());
  QVERIFY(!window.Update().Running());
  // The answer would have gone on for 100 seconds: closing cut it short.
  QCOMPARE(server.AwaitSlowEnd(), LoopbackServer::SlowEnd::kClientLeft);
  ::unsetenv("VELLORY2_UPDATE_URL");
}

QTEST_MAIN(UpdateTest)
#include "web_site_update_test.moc"
