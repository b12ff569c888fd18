/*
 * Tests UpdateCheck against FakeTransport, which serves pages from a table of URLs and records
 * each URL asked for. A check fetches the home page, follows its Update_Directory_V key to the
 * directory page and reads a version entry with its sha256 checksum. It keeps the package in the
 * program directory only when the version is newer than 2-98 and the checksum matches. When the
 * status is kReady, OpenWebSiteOrUpdate opens the package; otherwise it opens the home page.
 * kQuick removes the pauses, so Run ends as soon as the fake answers.
 */
#include "update/update_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/file_lock.h"
#include "support/pending_message.h"
#include "support/temp_dir.h"
#include "update/sha256.h"

namespace v2 {
namespace {

namespace fs = std::filesystem;

// The home URL ends in '/', and the key updates/ on its page leads to kDirectory.
const std::string kHome = "https://vellory2.example.org/";
const std::string kDirectory = kHome + "updates/";
// Only the SHA-256 of these bytes matters to the check.
const std::string kPackage = "!<arch>\ndebian-binary   a package\n";
// No waiting between polls: the fake writes the whole file at once.
const UpdateTimings kQuick{std::chrono::milliseconds(0), 200, std::chrono::milliseconds(0), 50};

// Serves pages from a table; anything else fails.
class FakeTransport : public UpdateTransport {
 public:
  // pages maps a URL to its body. fetched lists every URL asked for, in order, including those
  // that failed.
  std::map<std::string, std::string> pages;
  std::vector<std::string> fetched;

  // Ignores the abort flag and the error text. It writes the whole page to path at once and fails
  // for an unknown URL or a page over maxBytes.
  bool Fetch(const std::string& url, const std::string& path, std::uint64_t maxBytes, const std::atomic<bool>&,
             std::string&) override {
    fetched.push_back(url);
    const auto page = pages.find(url);
    if (page == pages.end() || page->second.size() > maxBytes) return false;
    std::ofstream(path, std::ios::binary) << page->second;
    return true;
  }
};

// One call of the opener: what it was asked to open, and the directory given with it.
struct Opened {
  std::string target;
  std::string directory;
};

class UpdateCheckTest : public test::PendingMessageTest {
 protected:
  // The key sits among HTML and other text on its line, and the check must still find it.
  UpdateCheckTest() { transport.pages[kHome] = "<html>\n<p>Update_Directory_V=updates/ here</p>\n"; }
  void Publish(const std::string& version, const std::string& checksum) {
    // The entry is indented inside <pre>, and the checksum text, such as kGoodSum, follows the
    // version directly.
    transport.pages[kDirectory] = "<pre>\n  Vellory2_V" + version + checksum + "\n</pre>\n";
  }
  std::string SetupPath(const std::string& version) const {
    return dir.Path() + "/Vellory2_V" + version + "_Setup.deb";
  }
  // Run returns only when the check has ended, so the status it leaves is final.
  int RunCheck() {
    check.Run();
    return check.Status();
  }
  // Whatever the check left in the program directory.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
    return names;
  }
  std::string Fetched(const std::string& name) const { return kDirectory + name; }

  test::TempDir dir;
  FakeTransport transport;
  UpdateCheck check{transport, kHome, dir.Path(), {}, kQuick};
  std::vector<Opened> opened;
  // Records each call and returns 0 for success, so a test can read opened to see what the command
  // chose.
  UpdateCheck::Opener opener = [this](const std::string& target, const std::string& directory) {
    opened.push_back({target, directory});
    return 0;
  };
};

// " sha256=" followed by the hex digest of kPackage, the form a directory page uses.
const std::string kGoodSum = " sha256=" + Sha256Hex(kPackage);

TEST_F(UpdateCheckTest, HomePageWithoutTheDirectoryKeyFindsNothingAndTheCommandOpensTheHomePage) {
  transport.pages[kHome] = "<html>nothing to see</html>\n";
  // Without the key only the home page is fetched, and the status stays kChecking.
  EXPECT_EQ(RunCheck(), UpdateCheck::kChecking);
  EXPECT_EQ(transport.fetched, std::vector<std::string>{kHome});
  EXPECT_TRUE(Files().empty());  // the index file is gone
  // With no package ready, the command opens the home page, with the program directory as the
  // directory to open it in.
  EXPECT_EQ(check.OpenWebSiteOrUpdate(reporter, opener), 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].target, kHome);
  EXPECT_EQ(opened[0].directory, dir.Path());
}

// The menu text "V2-98 ->" shows that the running version is 2-98. 2-98 and 2-97 leave kChecking,
// 2-99 and 3-0 give kReady, and 0-99 gives kNoUpdate.
TEST_F(UpdateCheckTest, OnlyANewerVersionIsOffered) {
  const struct {
    const char* version;
    int status;
  } cases[] = {{"2-98", UpdateCheck::kChecking},
               {"2-97", UpdateCheck::kChecking},
               {"2-99", UpdateCheck::kReady},
               {"3-0", UpdateCheck::kReady},
               {"0-99", UpdateCheck::kNoUpdate}};
  for (const auto& c : cases) {
    test::TempDir home;
    // A separate transport and home directory per case keep each case's fetches and files apart.
    FakeTransport t;
    t.pages = transport.pages;
    t.pages[kDirectory] = std::string("Vellory2_V") + c.version + kGoodSum + "\n";
    t.pages[kDirectory + "Vellory2_V" + c.version + "_Setup.deb"] = kPackage;
    UpdateCheck one(t, kHome, home.Path(), {}, kQuick);
    one.Run();
    EXPECT_EQ(one.Status(), c.status) << c.version;
    const std::string setup = home.Path() + "/Vellory2_V" + c.version + "_Setup.deb";
    EXPECT_EQ(fs::exists(setup), c.status == UpdateCheck::kReady) << c.version;
    if (c.status == UpdateCheck::kReady) {
      EXPECT_EQ(one.SetupPath(), setup);
      EXPECT_EQ(test::TempDir::ReadFile(setup), kPackage);
      EXPECT_EQ(one.MenuText(), std::string("&Install Vellory2 Program Update: V2-98 -> V") + c.version);
    }
    // Nothing else stays: one file when the status is kReady, and none otherwise.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.Path()), fs::directory_iterator()),
              c.status == UpdateCheck::kReady ? 1 : 0)
        << c.version;
  }
}

TEST_F(UpdateCheckTest, OfferReachesTheCallbackAndTheCommandOpensThePackage) {
  Publish("2-99", kGoodSum);
  transport.pages[Fetched("Vellory2_V2-99_Setup.deb")] = kPackage;
  std::string offered;
  // Start runs the check in the background and passes the menu text to the callback when it offers
  // an update.
  ASSERT_TRUE(check.Start([&](const std::string& text) { offered = text; }));
  // A second Start on the same check returns false.
  EXPECT_FALSE(check.Start());
  check.Join();
  EXPECT_FALSE(check.Running());
  EXPECT_EQ(check.Status(), UpdateCheck::kReady);
  EXPECT_EQ(offered, "&Install Vellory2 Program Update: V2-98 -> V2-99");
  EXPECT_EQ(check.OpenWebSiteOrUpdate(reporter, opener), 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].target, SetupPath("2-99"));
  EXPECT_EQ(opened[0].directory, dir.Path());
}

TEST_F(UpdateCheckTest, APresentMatchingPackageIsOfferedWithoutADownload) {
  Publish("2-99", kGoodSum);
  dir.WriteFile("Vellory2_V2-99_Setup.deb", kPackage);
  EXPECT_EQ(RunCheck(), UpdateCheck::kReady);
  // A package already present and matching the checksum is offered as it stands: only the two
  // pages are fetched.
  EXPECT_EQ(transport.fetched, (std::vector<std::string>{kHome, kDirectory}));
}

// A program killed during a download leaves an unverified temporary file;
// the next check removes it, unless another copy's download still holds it.
TEST_F(UpdateCheckTest, LeftoversOfKilledDownloadsAreRemovedAtTheStart) {
  transport.pages[kHome] = "<html>nothing to see</html>\n";
  // Removed: a dot, the name of a package or index file, ".v2~" and eight lowercase letters or
  // digits. Each entry in kept misses one of these, or is locked.
  const std::vector<std::string> leftovers = {".Vellory2_V2-99_Setup.deb.v2~abcd1234",
                                              "." + IndexFileName("vellory2.example.org") + ".v2~0000zzzz"};
  const std::vector<std::string> kept = {
      ".Vellory2_V2-99_Setup.deb.v2~und3rway",  // another copy downloads it
      ".Vellory2_V2-99_Setup.deb.v2~short",     // no name of ours
      ".Vellory2_V2-99_Setup.deb.v2~ABCD1234", ".notes.txt.v2~abcd1234",
      "Vellory2_V2-99_Setup.deb.v2~abcd1234",  "Vellory2.ini",
  };
  for (const std::string& name : leftovers) dir.WriteFile(name, "part");
  for (const std::string& name : kept) dir.WriteFile(name, "x");
  FileLock otherCopy;
  // The lock stands in for another running copy that is still downloading to kept[0], and a locked
  // file is left alone.
  ASSERT_EQ(otherCopy.LockFile(dir.Path() + "/" + kept[0]), 0);
  EXPECT_EQ(RunCheck(), UpdateCheck::kChecking);
  std::vector<std::string> files = Files();
  // Directory order is unspecified, so both lists are sorted before they are compared.
  std::sort(files.begin(), files.end());
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
}

TEST_F(UpdateCheckTest, APresentPackageThatDoesNotMatchIsFetchedAgain) {
  Publish("2-99", kGoodSum);
  // A present file with the wrong contents is replaced by the downloaded package.
  dir.WriteFile("Vellory2_V2-99_Setup.deb", "an older build");
  transport.pages[Fetched("Vellory2_V2-99_Setup.deb")] = kPackage;
  EXPECT_EQ(RunCheck(), UpdateCheck::kReady);
  EXPECT_EQ(test::TempDir::ReadFile(SetupPath("2-99")), kPackage);
}

TEST_F(UpdateCheckTest, AWrongOrMissingChecksumOffersNothingAndLeavesNoFile) {
  const std::string checksums[] = {" sha256=" + Sha256Hex("another file"), "", " sha256=1234"};
  // A wrong digest, no checksum and a short one all refuse the package, whether it would be
  // downloaded or is already present. A present copy is deleted as well.
  for (const std::string& checksum : checksums) {
    for (const bool present : {false, true}) {
      FakeTransport t;
      t.pages = transport.pages;
      t.pages[kDirectory] = "Vellory2_V2-99" + checksum + "\n";
      t.pages[Fetched("Vellory2_V2-99_Setup.deb")] = kPackage;
      if (present) dir.WriteFile("Vellory2_V2-99_Setup.deb", kPackage);
      UpdateCheck one(t, kHome, dir.Path(), {}, kQuick);
      one.Run();
      EXPECT_EQ(one.Status(), UpdateCheck::kNoUpdate) << checksum << present;
      EXPECT_TRUE(Files().empty()) << checksum << present;
    }
  }
}

// Each case breaks one step of the chain. In "package" the table holds no package URL, so the
// download fails, and in "bad token" a directory key with ".." is refused.
TEST_F(UpdateCheckTest, FailedDownloadsEndWithNoUpdate) {
  const struct {
    const char* name;
    std::function<void(FakeTransport&)> change;
  } cases[] = {
      {"home page", [](FakeTransport& t) { t.pages.erase(kHome); }},
      {"empty home page", [](FakeTransport& t) { t.pages[kHome] = ""; }},
      {"directory page", [](FakeTransport& t) { t.pages.erase(kDirectory); }},
      {"package", [](FakeTransport&) {}},
      {"bad token", [](FakeTransport& t) { t.pages[kHome] = "Update_Directory_V=../x/\n"; }},
      {"no version", [](FakeTransport& t) { t.pages[kDirectory] = "nothing\n"; }},
  };
  for (const auto& c : cases) {
    FakeTransport t;
    t.pages = transport.pages;
    t.pages[kDirectory] = "Vellory2_V2-99" + kGoodSum + "\n";
    c.change(t);
    UpdateCheck one(t, kHome, dir.Path(), {}, kQuick);
    one.Run();
    EXPECT_EQ(one.Status(), UpdateCheck::kNoUpdate) << c.name;
    EXPECT_TRUE(Files().empty()) << c.name;
  }
}

TEST_F(UpdateCheckTest, CommandFailures) {
  Publish("2-99", kGoodSum);
  transport.pages[Fetched("Vellory2_V2-99_Setup.deb")] = kPackage;
  ASSERT_EQ(RunCheck(), UpdateCheck::kReady);
  // An opener that fails: any result other than 0 makes the command report and return -1.
  const auto failing = [](const std::string&, const std::string&) { return 2; };

  EXPECT_EQ(check.OpenWebSiteOrUpdate(reporter, failing), -1);
  EXPECT_EQ(Pending(), "Failed Update Program Setup: " + SetupPath("2-99"));
  reporter.Discard();

  // Changed after it was offered: never opened, gone, and the offer withdrawn.
  dir.WriteFile("Vellory2_V2-99_Setup.deb", "tampered");
  // The package is checked again before it is opened. A changed file is deleted rather than
  // opened, and the status drops to kNoUpdate.
  EXPECT_EQ(check.OpenWebSiteOrUpdate(reporter, opener), -1);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(Pending(), "Failed Update Program Setup: " + SetupPath("2-99"));
  EXPECT_FALSE(fs::exists(SetupPath("2-99")));
  EXPECT_EQ(check.Status(), UpdateCheck::kNoUpdate);
  reporter.Discard();

  // With the offer withdrawn, the command falls back to the home page, and its failure is reported
  // as a URL open.
  EXPECT_EQ(check.OpenWebSiteOrUpdate(reporter, failing), -1);
  EXPECT_EQ(Pending(), "Failed URL Open: " + kHome);
}

TEST_F(UpdateCheckTest, AbortEndsTheWaits) {
  transport.pages[kHome] = "Update_Directory_V=updates/\n";
  // With hour-long waits in the timings, only Abort can end the check soon. It must end in
  // kNoUpdate and leave nothing behind.
  UpdateCheck slow(transport, kHome, dir.Path(), {},
                   UpdateTimings{std::chrono::hours(1), 200, std::chrono::hours(1), 50});
  slow.Start();
  slow.Abort();
  slow.Join();
  EXPECT_EQ(slow.Status(), UpdateCheck::kNoUpdate);
  EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace v2
