// The update check over real HTTP against a server on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/temp_dir.h"
#include "update/curl_transport.h"
#include "update/loopback_server.h"
#include "update/sha256.h"
#include "update/update_check.h"

namespace v2 {
namespace {

namespace fs = std::filesystem;
using Answer = test::LoopbackServer::Answer;

// The package is served at the update directory. Tests that expect an offer publish its SHA-256
// beside the version entry.
const std::string kPackage(100 * 1024, 'p');

// Each test runs the loopback server and a CurlTransport with a 30-second limit. The home page
// points at updates/, and a version 2-99 package is always served there.
class UpdateLoopbackTest : public ::testing::Test {
 protected:
  UpdateLoopbackTest() {
    server.Set("/", {"<a>Update_Directory_V=updates/</a>\n"});
    server.Set("/updates/Vellory2_V2-99_Setup.deb", {kPackage});
  }
  void Publish(const std::string& page) { server.Set("/updates/", {page}); }
  // Empty means the check left nothing in the program directory: no package, no temporary file and
  // no index file.
  bool Empty() const { return fs::is_empty(dir.Path()); }

  test::LoopbackServer server;
  test::TempDir dir;
  CurlTransport transport{std::chrono::seconds(30)};
  // Declared after server and dir, because it is built from their URL and path.
  UpdateCheck check{transport, server.Url(), dir.Path()};
};

TEST_F(UpdateLoopbackTest, DownloadsAndOffersAVerifiedPackage) {
  // A text line comes before the version entry. The digest after sha256= must match the served
  // bytes for the package to be kept.
  Publish("x\nVellory2_V2-99 sha256=" + Sha256Hex(kPackage) + "\n");
  check.Run();
  EXPECT_EQ(check.Status(), UpdateCheck::kReady);
  EXPECT_EQ(test::TempDir::ReadFile(dir.Path() + "/Vellory2_V2-99_Setup.deb"), kPackage);
  // The index file that held the downloaded page is removed once the check ends.
  EXPECT_FALSE(fs::exists(check.IndexFilePath()));
}

TEST_F(UpdateLoopbackTest, HarmlessPages) {
  std::string garbage;
  // 70000 bytes from a fixed arithmetic pattern make a page of arbitrary bytes rather than text.
  for (int i = 0; i < 70000; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) & 0xff));
  const struct {
    const char* name;
    std::string page;
    int status;
  } cases[] = {
      {"300 KB line", std::string(300 * 1024, 'v') + "\nVellory2_V2-98\n", UpdateCheck::kChecking},
      {"300 KB line with the key at its end", std::string(300 * 1024, 'v') + "Vellory2_V2-99\n",
       UpdateCheck::kNoUpdate},
      {"garbage", garbage, UpdateCheck::kNoUpdate},
      {"garbage then a version", garbage + "\nVellory2_V2-98\n", UpdateCheck::kChecking},
  };
  // A version entry on its own line is still found after a 300 KB line or after arbitrary bytes,
  // and gives kChecking for 2-98. A key at the end of the long line, and a page of bytes alone,
  // give kNoUpdate.
  for (const auto& c : cases) {
    Publish(c.page);
    // Each case builds its own check so that no status carries over from the case before.
    UpdateCheck one(transport, server.Url(), dir.Path());
    one.Run();
    EXPECT_EQ(one.Status(), c.status) << c.name;
    // Whatever the page, nothing may stay in the program directory.
    EXPECT_TRUE(Empty()) << c.name;
  }
}

TEST_F(UpdateLoopbackTest, ErrorsRedirectsAndLimits) {
  // /loop redirects to itself, so only a limit on redirects ends the chain.
  server.Set("/loop", {"", 302, "/loop"});
  server.Set("/moved/", {"", 301, "/updates/"});
  Publish("Vellory2_V2-99 sha256=" + Sha256Hex(kPackage) + "\n");
  const struct {
    const char* name;
    Answer home;
    int status;
  } cases[] = {
      {"not found", {"", 404}, UpdateCheck::kNoUpdate},
      {"server error", {"Update_Directory_V=updates/\n", 500}, UpdateCheck::kNoUpdate},
      {"endless redirects", {"", 302, "/loop"}, UpdateCheck::kNoUpdate},
      {"one redirect", {"", 302, "/moved/"}, UpdateCheck::kChecking},  // the moved page has no key
      {"too big", {std::string(UpdateCheck::kPageLimit + 1, 'b')}, UpdateCheck::kNoUpdate},
  };
  for (const auto& c : cases) {
    // Only the home page changes per case. The redirect targets set above stay in place.
    server.Set("/", c.home);
    UpdateCheck one(transport, server.Url(), dir.Path());
    one.Run();
    EXPECT_EQ(one.Status(), c.status) << c.name;
    EXPECT_TRUE(Empty()) << c.name;
  }
}

// A redirected page could name any package with its checksum: the checksum
// proves the package whole, not where it came from. So redirects stay on
// the update site's host. The server answers to 127.0.0.1 and to localhost
// alike; to the check they are two sites.
TEST_F(UpdateLoopbackTest, RedirectsThatLeaveTheSiteAreRefusedAndNamed) {
  // The same server addressed as localhost: the host name differs, and the port is taken from the
  // server URL after its last colon.
  const std::string elsewhere = "http://localhost:" + server.Url().substr(server.Url().rfind(':') + 1);
  Publish("Vellory2_V2-99 sha256=" + Sha256Hex(kPackage) + "\n");
  // Here /moved/ holds the directory key, so an accepted redirect leads on to the package and
  // kReady.
  server.Set("/moved/", {"Update_Directory_V=updates/\n"});
  const struct {
    const char* name;
    Answer home;
    int status;
    std::string refused;
  } cases[] = {
      {"on the site", {"", 302, "/moved/"}, UpdateCheck::kReady, ""},
      {"to another host",
       {"", 302, elsewhere + "moved/"},
       UpdateCheck::kNoUpdate,
       "Update check refused a redirect from 127.0.0.1 to another site: localhost"},
      {"to another scheme",
       {"", 302, "ftp://127.0.0.1/moved/"},
       UpdateCheck::kNoUpdate,
       "Update check refused a redirect from 127.0.0.1 to another site: ftp://127.0.0.1/moved/"},
  };
  for (const auto& c : cases) {
    server.Set("/", c.home);
    // A fresh directory per case, so the package fetched in the accepted case is not found present
    // by the next case.
    test::TempDir home;
    UpdateCheck one(transport, server.Url(), home.Path());
    one.Run();
    EXPECT_EQ(one.Status(), c.status) << c.name;
    // Refused is empty when no redirect was refused. Otherwise it names the target host, or the
    // whole target URL for the ftp case.
    EXPECT_EQ(one.Refused(), c.refused) << c.name;
  }
}

TEST(CurlTransport, RedirectRefusals) {
  const std::string site = "https://vellory2.example.org/";
  // The cases allow a host that differs only in case, a change of port and a move from http to
  // https. They refuse a move from https to http, a host that only begins with the site's name,
  // and a target whose part before '@' copies the site's name, where the host that counts is the
  // one after it.
  const struct {
    const char* from;
    const char* to;
    const char* refused;
  } cases[] = {
      {"https://vellory2.example.org/", "https://VELLORY2.example.org:8443/updates/", ""},
      {"http://vellory2.example.org/", "https://vellory2.example.org/", ""},
      {"https://vellory2.example.org/", "http://vellory2.example.org/",
       "Update check refused a redirect from https to http on vellory2.example.org"},
      {"https://vellory2.example.org/", "https://mirror.example.net/",
       "Update check refused a redirect from vellory2.example.org to another site: mirror.example.net"},
      {"https://vellory2.example.org/", "https://vellory2.example.org.evil.example/",
       "Update check refused a redirect from vellory2.example.org to another site: vellory2.example.org.evil.example"},
      {"https://vellory2.example.org/", "https://vellory2.example.org@evil.example/",
       "Update check refused a redirect from vellory2.example.org to another site: evil.example"},
  };
  // Called as a static function on the site, the URL being left and the redirect target, so no
  // server is needed.
  for (const auto& c : cases) EXPECT_EQ(CurlTransport::RedirectRefusal(site, c.from, c.to), c.refused) << c.to;
}

TEST_F(UpdateLoopbackTest, AbortDuringASlowDownloadEndsTheCheckAtOnce) {
  // Longer than the answer lasts: only the abort can end the transfer early.
  CurlTransport patient{std::chrono::hours(1)};
  UpdateCheck slow{patient, server.Url(), dir.Path()};
  // The home page is sent at ten bytes a second, so its 1000 bytes would take 100 seconds, and the
  // one-hour limit cannot end the transfer.
  server.Set("/", {std::string(1000, 'z'), 200, "", true});  // 100 seconds
  // Start runs the check on its own thread and returns at once.
  ASSERT_TRUE(slow.Start());
  // The abort comes only after the server has begun the slow answer, so it strikes a transfer in
  // progress.
  ASSERT_TRUE(server.AwaitSlowStart(std::chrono::minutes(2)));
  slow.Abort();
  // The server saw the client hang up, rather than finishing the answer or being stopped, so the
  // transfer was cut short and not waited out.
  EXPECT_EQ(server.AwaitSlowEnd(), test::LoopbackServer::SlowEnd::kClientLeft);
  slow.Join();
  // An aborted check offers nothing and leaves no file behind.
  EXPECT_EQ(slow.Status(), UpdateCheck::kNoUpdate);
  EXPECT_TRUE(Empty());
}

}  // namespace
}  // namespace v2
