/*
 * Exercises restoring from backup drive E onto source drive C, both mapped to folders under one
 * temporary directory through a drive table. Each test lays out files with chosen modification
 * times, builds a RestorePlan from a RestoreRequest, runs a RestoreRun over that plan, and then
 * checks the files left on C, the action the plan chose for each item and what the run kept of
 * replaced files. A plan has to be built before it is run. The fixture keeps the last plan, so
 * ItemOf can look at it after the run.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "backup/restore_plan.h"
#include "backup/restore_run.h"
#include "platform/version_files.h"
#include "support/pending_message.h"
#include "support/temp_dir.h"

namespace v2::test {
namespace {

constexpr std::int64_t kT = 1797129000;  // 2026-12-13 02:30:00 UTC
// Relative to the temporary directory, like every path File and Read take; the folders inside it
// are named by VersionStampName.
const std::string kVersions = "e/.Vellory2Versions/";

// Drive C is the source, E the backup with its versions folder.
class RestoreTest : public PendingMessageTest {
 protected:
  void SetUp() override {
    tmp_.MakeDir("c");
    tmp_.MakeDir("e");
    // The table text maps each letter to a host folder, as C=<tmp>/c;E=<tmp>/e; the result is
    // dereferenced unchecked, so it must parse.
    files_ = std::make_unique<DriveFiles>(*DriveTable::Parse("C=" + tmp_.Path() + "/c;E=" + tmp_.Path() + "/e"));
  }

  std::string Host(const std::string& relative) const { return tmp_.Path() + "/" + relative; }
  std::optional<std::string> Read(const std::string& relative) const {
    struct stat st {};
    // lstat first, so a path that does not exist yields nullopt and never reaches ReadFile.
    if (::lstat(Host(relative).c_str(), &st) != 0) return std::nullopt;
    return TempDir::ReadFile(Host(relative));
  }
  void File(const std::string& relative, const std::string& content, std::int64_t mtime) {
    const std::string path = tmp_.WriteFile(relative, content);
    // Access and modification times are both set to whole seconds, which keeps the one-second time
    // comparisons exact; AT_SYMLINK_NOFOLLOW stamps a link itself rather than its target.
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  std::int64_t MTime(const std::string& relative) const {
    struct stat st {};
    ::lstat(Host(relative).c_str(), &st);
    // The lstat result is not checked, so a missing path reads as the zero that st was initialised
    // with.
    return st.st_mtime;
  }

  RestoreRequest Request(std::vector<std::string> paths) const {
    RestoreRequest request;
    request.source = 'C';
    request.backup = 'E';
    request.paths = std::move(paths);
    return request;
  }
  // Plans and restores; the plan stays for a look.
  RestoreResult Restore(const RestoreRequest& request) {
    // A fresh plan for each call, so ItemOf always looks at the items of the latest request.
    plan_ = std::make_unique<RestorePlan>(reporter, *files_);
    // 0 means the plan was accepted; a refused request returns -2 and leaves its reason in
    // Pending(), as RefusesWhatItCannotDo shows.
    EXPECT_EQ(plan_->Build(request), 0) << Pending();
    RestoreRun run(*files_);
    // The run sees a fixed time 1000 seconds past kT instead of the wall clock.
    run.SetUtcClock([] { return kT + 1000; });
    return run.Run(*plan_);
  }
  const RestoreItem* ItemOf(const std::string& path) const {
    for (const RestoreItem& item : plan_->Items())
      if (item.path == path) return &item;
    // nullptr when the plan holds no item for the path, as for a file it leaves alone because both
    // copies match.
    return nullptr;
  }

  TempDir tmp_;
  std::unique_ptr<DriveFiles> files_;
  std::unique_ptr<RestorePlan> plan_;
};

TEST_F(RestoreTest, RestoresWhatIsMissingOrOlderAndKeepsWhatItReplaces) {
  const struct {
    const char* name;
    const char* backup;
    std::int64_t backupTime;
    const char* source;  // nullptr: missing on the source
    std::int64_t sourceTime;
    bool replaceNewer;
    std::optional<RestoreItem::Action> action;  // none: the same file, left alone
    const char* after;
    const char* keptVersion;  // what the restore kept of the file it replaced
  } cases[] = {
      {"missing", "b", kT, nullptr, 0, false, RestoreItem::kMissing, "b", nullptr},
      {"same", "b", kT, "b", kT, false, std::nullopt, "b", nullptr},
      {"two seconds apart (FAT)", "b", kT, "b", kT + 2, false, std::nullopt, "b", nullptr},
      {"source older", "new", kT, "old", kT - 100, false, RestoreItem::kDiffers, "new", "old"},
      {"same time, another size", "bb", kT, "b", kT, false, RestoreItem::kDiffers, "bb", "b"},
      {"source newer", "old", kT - 100, "new", kT, false, RestoreItem::kKeepNewer, "new", nullptr},
      {"source newer, replaced", "old", kT - 100, "new", kT, true, RestoreItem::kReplaceNewer, "old", "new"},
  };
  // Each case works in a folder of its own under Data, so no case sees another's files. For
  // example, "source older" puts new at kT on E and old at kT-100 on C, expects kDiffers, then
  // finds new on C and old in the kept folder.
  for (const auto& c : cases) {
    const std::string dir = std::string("Data/") + c.name;
    File("e/" + dir + "/f.txt", c.backup, c.backupTime);
    if (c.source != nullptr) File("c/" + dir + "/f.txt", c.source, c.sourceTime);
    RestoreRequest request = Request({dir});
    request.replaceNewer = c.replaceNewer;
    const RestoreResult result = Restore(request);
    EXPECT_TRUE(result.Success()) << c.name;
    const RestoreItem* item = ItemOf(dir + "/f.txt");
    // A missing item stands for no action, so a nullptr item compares as nullopt.
    EXPECT_EQ(item == nullptr ? std::nullopt : std::optional(item->action), c.action) << c.name;
    EXPECT_EQ(Read("c/" + dir + "/f.txt"), c.after) << c.name;
    // Each restore keeps what it replaced in a folder of its own.
    const std::optional<std::string> kept =
        result.keptIn.empty() ? std::nullopt
                              : Read(result.keptIn.substr(tmp_.Path().size() + 1) + "/" + dir + "/f.txt");
    // keptIn is a host path; cutting off the temporary directory and its slash turns it into the
    // relative form Read takes. Cases that replace nothing expect no kept copy.
    EXPECT_EQ(kept, c.keptVersion == nullptr ? std::nullopt : std::optional<std::string>(c.keptVersion)) << c.name;
    // A restored file also takes the backup's modification time, not the time of the run.
    if (item != nullptr && item->Restores()) {
      EXPECT_EQ(MTime("c/" + dir + "/f.txt"), c.backupTime) << c.name;
    }
    EXPECT_EQ(Read("e/" + dir + "/f.txt"), c.backup) << c.name << ": the backup is never changed";
  }
}

TEST_F(RestoreTest, NeverDeletesAndLeavesWhatIsInTheWay) {
  File("e/Data/a.txt", "a", kT);
  File("e/Data/x", "x is a file in the backup", kT);
  tmp_.MakeDir("e/Data/empty");
  File("c/Data/own.txt", "only on the source", kT);
  File("c/Data/x/inside.txt", "x is a folder on the source", kT);
  File("e/Data/p/q.txt", "p is a folder in the backup", kT);
  File("c/Data/p", "p is a file on the source", kT);
  // Only a.txt is restored. own.txt exists only on C and is kept. Both clashes of type, x a file
  // in the backup but a folder on C and p the reverse, become kInTheWay items and leave C as it
  // was.
  const RestoreResult result = Restore(Request({"Data"}));
  EXPECT_TRUE(result.Success());
  EXPECT_EQ(result.restored, 1u);
  EXPECT_EQ(Read("c/Data/a.txt"), "a");
  EXPECT_EQ(Read("c/Data/own.txt"), "only on the source");
  EXPECT_EQ(Read("c/Data/x/inside.txt"), "x is a folder on the source");
  ASSERT_NE(ItemOf("Data/x"), nullptr);
  EXPECT_EQ(ItemOf("Data/x")->action, RestoreItem::kInTheWay);
  ASSERT_NE(ItemOf("Data/p/q.txt"), nullptr);
  EXPECT_EQ(ItemOf("Data/p/q.txt")->action, RestoreItem::kInTheWay);
  EXPECT_EQ(Read("c/Data/p"), "p is a file on the source");
  struct stat st {};
  // The empty backup folder has no file items, yet it is still made on C.
  EXPECT_EQ(::stat(Host("c/Data/empty").c_str(), &st), 0) << "a folder of the backup is made";
}

TEST_F(RestoreTest, AFileThatCannotBeKeptFirstIsNotReplaced) {
  File("e/Data/a.txt", "backup", kT);
  File("c/Data/a.txt", "source", kT - 100);
  File("e/Data/b.txt", "b", kT);
  // The versions folder is made a link into C's folder, where keeping the old a.txt fails; a.txt
  // must then stay unreplaced, while b.txt, which replaces nothing, still goes through.
  ASSERT_EQ(::symlink(Host("c").c_str(), Host("e/.Vellory2Versions").c_str()), 0);
  const RestoreResult result = Restore(Request({"Data"}));
  EXPECT_FALSE(result.Success());
  EXPECT_EQ(result.failed, 1u);
  EXPECT_EQ(Read("c/Data/a.txt"), "source");
  EXPECT_EQ(Read("c/Data/b.txt"), "b") << "what replaces nothing is still restored";
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_NE(result.failures[0].find("was not replaced"), std::string::npos) << result.failures[0];
}

TEST_F(RestoreTest, AFileWrittenAfterThePlanIsKeptBeforeItIsReplaced) {
  File("e/Data/a.txt", "backup", kT);
  plan_ = std::make_unique<RestorePlan>(reporter, *files_);
  ASSERT_EQ(plan_->Build(Request({"Data"})), 0);
  ASSERT_EQ(ItemOf("Data/a.txt")->action, RestoreItem::kMissing);
  // Written while the plan waited for confirmation.
  File("c/Data/a.txt", "written meanwhile", kT + 50);
  // The plan saw a.txt as missing, but the run still keeps the file it finds at run time before
  // writing over it.
  RestoreRun run(*files_);
  const RestoreResult result = run.Run(*plan_);
  EXPECT_TRUE(result.Success());
  EXPECT_EQ(Read("c/Data/a.txt"), "backup");
  ASSERT_FALSE(result.keptIn.empty());
  EXPECT_EQ(Read(result.keptIn.substr(tmp_.Path().size() + 1) + "/Data/a.txt"), "written meanwhile");
}

TEST_F(RestoreTest, ATimeInThePastTakesEachFilesFirstLaterEvent) {
  // Run 1 (kT + 100) replaced a.txt and added b.txt; run 2 (kT + 200)
  // replaced a.txt again and deleted c.txt. d.txt never changed.
  const std::string r1 = VersionStampName(kT + 100), r2 = VersionStampName(kT + 200);
  // Each stamp folder holds the files as they were before that run changed them, and its .added
  // list names, with backslashes and CRLF line ends, the files that run created.
  File(kVersions + r1 + "/Data/a.txt", "a before run 1", kT - 50);
  File(kVersions + r1 + ".added", "Data\\b.txt\r\n", kT);
  File(kVersions + r2 + "/Data/a.txt", "a after run 1", kT + 100);
  File(kVersions + r2 + "/Data/c.txt", "c", kT - 50);
  // What an earlier restore overwrote is no version of the backup.
  File(kVersions + VersionStampName(kT + 150, 0, true) + "/Data/a.txt", "not the backup's", kT);
  File("e/Data/a.txt", "a now", kT + 200);
  File("e/Data/b.txt", "b", kT + 100);
  File("e/Data/d.txt", "d", kT - 50);
  const struct {
    std::int64_t at;
    std::optional<std::string> a, b, c, d;
  } cases[] = {
      {kT, "a before run 1", std::nullopt, "c", "d"},
      {kT + 150, "a after run 1", "b", "c", "d"},
      {kT + 250, "a now", "b", std::nullopt, "d"},
  };
  // At kT, before both runs, a comes from r1's folder, b did not exist yet, c comes from r2's
  // folder and d from the backup as it stands; at kT+250, after both runs, the backup itself
  // holds, so c, which run 2 deleted, is absent. toFolder sends every result into its own out
  // folder.
  for (const auto& c : cases) {
    const std::string folder = "out" + std::to_string(c.at - kT);
    RestoreRequest request = Request({"Data"});
    request.atUtc = c.at;
    request.toFolder = Host(folder);
    EXPECT_TRUE(Restore(request).Success()) << c.at;
    EXPECT_EQ(Read(folder + "/Data/a.txt"), c.a) << c.at;
    EXPECT_EQ(Read(folder + "/Data/b.txt"), c.b) << c.at;
    EXPECT_EQ(Read(folder + "/Data/c.txt"), c.c) << c.at;
    EXPECT_EQ(Read(folder + "/Data/d.txt"), c.d) << c.at;
  }
  EXPECT_EQ(MTime("out0/Data/a.txt"), kT - 50) << "a version keeps its time";
  EXPECT_FALSE(Read("c/Data/a.txt")) << "the source is untouched by a restore into a folder";
  EXPECT_EQ(Read(kVersions + VersionStampName(kT + 150, 0, true) + "/Data/a.txt"), "not the backup's");
}

TEST_F(RestoreTest, RefusesWhatItCannotDo) {
  File("e/Data/a.txt", "a", kT);
  const struct {
    const char* name;
    RestoreRequest request;
    const char* message;
  } cases[] = {
      {"not in the backup", Request({"Nothing"}), "Not in the Backup: \"E:\\Nothing\""},
      {"the versions folder", Request({".Vellory2Versions"}), "Versions Folder Refused"},
      {"no such drive",
       [&] {
         RestoreRequest r = Request({"Data"});
         r.backup = 'Q';
         return r;
       }(),
       "Restore Refused: Drive Q is not in the drive table"},
      {"into the backup",
       [&] {
         RestoreRequest r = Request({"Data"});
         r.toFolder = Host("e");
         return r;
       }(),
       "Restore Refused: the backup drive E would be restored into itself"},
  };
  // Each refusal returns -2 with a message that begins with the listed text; Discard empties the
  // reporter, so the next case's Pending starts clean.
  for (const auto& c : cases) {
    RestorePlan plan(reporter, *files_);
    EXPECT_EQ(plan.Build(c.request), -2) << c.name;
    EXPECT_EQ(Pending().rfind(c.message, 0), 0u) << c.name << ": " << Pending();
    reporter.Discard();
  }
}

TEST_F(RestoreTest, PathsComeFromTheUserOrTheCopyLines) {
  const struct {
    const char* given;
    std::optional<std::string> below;
  } cases[] = {
      {"C:\\Data\\Mail", "Data\\Mail"}, {"c:\\Data\\", "Data"}, {"?:\\Data", "Data"},
      {"E:\\Data", std::nullopt},       {"C:\\", ""},           {"relative\\path", std::nullopt},
      {"/nowhere/Data", std::nullopt},
  };
  // ? stands for the source letter, and the letter may be either case. A trailing backslash is
  // dropped and the root gives an empty string, while paths on other drives and relative paths
  // give nullopt.
  for (const auto& c : cases) EXPECT_EQ(RestorePathBelowRoot(*files_, 'C', c.given), c.below) << c.given;
  // A host path inside C's folder maps the same way, but a sibling folder whose name only begins
  // with c does not.
  EXPECT_EQ(RestorePathBelowRoot(*files_, 'C', Host("c/Data/Mail")), "Data\\Mail");
  EXPECT_EQ(RestorePathBelowRoot(*files_, 'C', Host("cc/Data")), std::nullopt);

  ControlLines lines;
  for (const char* text : {"[Mkdir Copy Delete]", "?:\\Data", "\"?:\\My Files\\\" /xf", "?:\\Data", "[Total]",
                           "?:\\Totalled", "[Copy]", "?:\\"})
    lines.push_back(MakeControlLine(text));
  // Only lines under a heading that names Copy count. Quotes, the trailing backslash and the /xf
  // after a path are stripped, the repeated Data appears once and the [Total] line is skipped.
  EXPECT_EQ(RestorePathsOf(lines), (std::vector<std::string>{"Data", "My Files", ""}));
}

}  // namespace
}  // namespace v2::test
