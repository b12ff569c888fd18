/*
 * Checks RunVersions, which keeps the backup files a run replaces or deletes under a stamped
 * folder in .Vellory2Versions on the backup drive, along with VersionHistory and the stamp name
 * functions. The fixture maps drives C and E onto temporary folders and drives a DirectoryEngine
 * one command line at a time, attaching the RunVersions object as its version keeper for just that
 * step. A test calls Begin with the age limit in days, then Copy or Delete steps, then End with
 * whether the run succeeded. Old stamp folders are pruned only at a successful End, and MakeRoom
 * removes the oldest ones on demand. The clock is fixed at kStart, so the run's own folder is
 * kStamp or a numbered sibling.
 */
#include "backup/run_versions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "backup/version_history.h"
#include "engine/argument_table.h"
#include "engine/directory_engine.h"
#include "platform/clock.h"
#include "platform/version_files.h"
#include "support/pending_message.h"
#include "support/temp_dir.h"

namespace v2::test {
namespace {

constexpr std::int64_t kStart = 1797129000;  // 2026-12-13 02:30:00 UTC
// The name VersionStampName gives kStart with no sequence, so the versions this run keeps land
// under this folder or one with a ".N" suffix.
const std::string kStamp = "2026-12-13 023000";
// Both engine failure bits; tests that care only about failure AND a step's result with this, so
// other bits in the code don't matter.
constexpr int kFailed = kEngineCopyFailed | kEngineDeleteFailed;

// Engine steps on drives C and E, as a backup run acts with versions kept.
class RunVersionsTest : public PendingMessageTest {
 protected:
  void SetUp() override {
    tmp_.MakeDir("c/src");
    tmp_.MakeDir("e/bak");
    // Drive C is the c folder and E the e folder under the temporary directory, so "C:\src" is
    // c/src on the host.
    files_ = std::make_unique<DriveFiles>(*DriveTable::Parse("C=" + tmp_.Path() + "/c;E=" + tmp_.Path() + "/e"));
    ASSERT_EQ(files_->SetCurrentDirectory("C:\\"), 0);
    engine_ = std::make_unique<DirectoryEngine>(reporter, *files_, ui_, clock_);
    // Engine messages are gathered rather than shown, so a test can require none or search them
    // for the refusal text.
    engine_->SetMessageSink([this](const std::string& m) { messages_.push_back(m); });
    versions_ = std::make_unique<RunVersions>(reporter, *files_);
    // The versions clock reads now_, which stays at kStart, so the run's stamp name is known in
    // advance.
    versions_->SetUtcClock([this] { return now_; });
  }

  std::string Host(const std::string& relative) const { return tmp_.Path() + "/" + relative; }
  std::string Read(const std::string& relative) const { return TempDir::ReadFile(Host(relative)); }
  // lstat looks at a symlink itself, so a link counts as present even when its target is gone, and
  // nothing is followed.
  bool Exists(const std::string& relative) const {
    struct stat st {};
    return ::lstat(Host(relative).c_str(), &st) == 0;
  }
  // Both access and modification times are set to mtime and a link is not followed, so a test can
  // make a backup copy older than its source or the same age.
  void File(const std::string& relative, const std::string& content, std::time_t mtime) {
    const std::string path = tmp_.WriteFile(relative, content);
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  // One engine line acted on with the versions kept on E.
  int Act(const std::string& line) {
    ArgumentTable args;
    EXPECT_EQ(SplitCommandLine(reporter, line, "quillon2", args), 0);
    engine_->Run(args);
    versions_->SetBackupDrive('E');
    // The backup drive and keeper are set after Run and before ActionStep, and the keeper is
    // detached again, so versions_ only sees the one step being acted on.
    engine_->SetVersionKeeper(versions_.get());
    // The step's bit flags, 0 when nothing failed.
    const int code = engine_->ActionStep();
    engine_->SetVersionKeeper(nullptr);
    return code;
  }
  // Copies C:\src onto E:\bak; a backup file it overwrites is the replaced copy the keeper saves.
  int Copy() { return Act("C:\\src E:\\bak /fm/cp/s/rs/nf/-k"); }
  // Compares E:\bak against C:\src and deletes backup files with no source counterpart, each of
  // which the keeper moves into the stamp folder.
  int Delete() { return Act("E:\\bak C:\\src /fm/del/s/rs/nm/-k"); }
  // Kept paths start at the backup drive's root, so E:\bak\a.txt is kept as bak/a.txt.
  std::string Version(const std::string& stamp, const std::string& relative) const {
    return "e/.Vellory2Versions/" + stamp + "/" + relative;
  }

  TempDir tmp_;
  std::unique_ptr<DriveFiles> files_;
  HeadlessUserInterface ui_;
  FixedClock clock_;
  std::unique_ptr<DirectoryEngine> engine_;
  std::unique_ptr<RunVersions> versions_;
  std::vector<std::string> messages_;
  std::int64_t now_ = kStart;
};

TEST_F(RunVersionsTest, ReplacedAndDeletedCopiesAreKeptAndTheMirrorStaysExact) {
  // a.txt gets replaced, sub/new.txt is added, and gone.txt, the old tree and the link are deleted
  // by the mirror step.
  File("c/src/a.txt", "new a", kStart);
  File("c/src/sub/new.txt", "n", kStart);
  File("e/bak/a.txt", "old a", kStart - 3600);
  File("e/bak/gone.txt", "gone", kStart - 3600);
  File("e/bak/old/deep/x.txt", "x", kStart - 3600);
  ASSERT_EQ(::symlink("a.txt", Host("e/bak/link").c_str()), 0);
  // Inode of the backup copy before the run, compared at the end to show the kept version is that
  // same file.
  const ino_t replaced = [&] {
    struct stat st {};
    ::lstat(Host("e/bak/a.txt").c_str(), &st);
    return st.st_ino;
  }();

  // Begin opens the run with a 30-day limit; End(true) closes it as successful.
  versions_->Begin(30);
  EXPECT_EQ(Copy(), 0);
  EXPECT_EQ(Delete(), 0);
  versions_->End(true);

  EXPECT_EQ(Read("e/bak/a.txt"), "new a");
  EXPECT_EQ(Read("e/bak/sub/new.txt"), "n");
  EXPECT_FALSE(Exists("e/bak/gone.txt"));
  EXPECT_FALSE(Exists("e/bak/old"));
  EXPECT_FALSE(Exists("e/bak/link"));
  // The replaced copy is the very file that was there (a second name), the rest moved.
  EXPECT_EQ(Read(Version(kStamp, "bak/a.txt")), "old a");
  struct stat st {};
  ASSERT_EQ(::lstat(Host(Version(kStamp, "bak/a.txt")).c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, replaced);
  EXPECT_EQ(st.st_mtime, kStart - 3600);
  EXPECT_EQ(Read(Version(kStamp, "bak/gone.txt")), "gone");
  EXPECT_EQ(Read(Version(kStamp, "bak/old/deep/x.txt")), "x");
  ASSERT_EQ(::lstat(Host(Version(kStamp, "bak/link")).c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "a symlink is kept as a symlink";
  // The steps count as they always did: a kept version is a deletion.
  EXPECT_EQ(engine_->Counters().filesDeleted, 3u);
  EXPECT_TRUE(messages_.empty()) << messages_[0];
  // A file the run added has no earlier version, so it is listed in a sidecar named after the
  // stamp, as a backslash path ending in CRLF.
  EXPECT_EQ(Read("e/.Vellory2Versions/" + kStamp + ".added"), "bak\\sub\\new.txt\r\n");
}

TEST_F(RunVersionsTest, ARunThatChangesNothingMakesNoFolder) {
  File("c/src/a.txt", "a", kStart);
  File("e/bak/a.txt", "a", kStart);
  // With equal content and times neither step touches a file, so no versions folder is made even
  // at a successful End.
  versions_->Begin(30);
  EXPECT_EQ(Copy() & kFailed, 0);
  EXPECT_EQ(Delete() & kFailed, 0);
  versions_->End(true);
  EXPECT_FALSE(Exists("e/.Vellory2Versions"));
}

TEST_F(RunVersionsTest, AVersionNeverReplacesAnother) {
  // Another run took this second's folder already.
  File(Version(kStamp, "bak/a.txt"), "another run's", kStart);
  // Folder kStamp is taken, so this run's first version goes to kStamp.1 and each later version of
  // the same path takes the next number: "first" (replaced by the first Copy) in .1, "second"
  // (replaced by the second Copy) in .2, "third" (deleted) in .3.
  File("e/bak/a.txt", "first", kStart - 100);
  File("c/src/a.txt", "second", kStart);
  versions_->Begin(30);
  EXPECT_EQ(Copy(), 0);
  // The same path replaced again in the run, then deleted.
  File("c/src/a.txt", "third", kStart + 100);
  EXPECT_EQ(Copy(), 0);
  // With the source file gone the Delete step removes the backup copy, which becomes the third
  // version.
  ASSERT_EQ(::unlink(Host("c/src/a.txt").c_str()), 0);
  EXPECT_EQ(Delete(), 0);
  versions_->End(true);

  EXPECT_EQ(Read(Version(kStamp, "bak/a.txt")), "another run's");
  EXPECT_EQ(Read(Version(kStamp + ".1", "bak/a.txt")), "first");
  EXPECT_EQ(Read(Version(kStamp + ".2", "bak/a.txt")), "second");
  EXPECT_EQ(Read(Version(kStamp + ".3", "bak/a.txt")), "third");
  EXPECT_FALSE(Exists("e/bak/a.txt"));

  VersionHistory history(files_->Disk(), Host("e"));
  ASSERT_EQ(history.Read(), 0);
  // Four stamps: the other run's folder and this run's three.
  ASSERT_EQ(history.Stamps().size(), 4u);
  EXPECT_EQ(history.Stamps()[1].name, kStamp + ".1");
  // One second before kStart, the earliest stamp after that time holding the path is the other
  // run's kStamp, so its copy is what the path held then.
  const auto at = history.At("bak\\a.txt", kStart - 1);
  EXPECT_EQ(at.kind, VersionHistory::AtTime::kVersion);
  EXPECT_EQ(history.Stamps()[at.stamp].name, kStamp) << "the other run's is the earliest after the time";
}

TEST_F(RunVersionsTest, AVersionThatCannotBeMadeKeepsTheFile) {
  tmp_.MakeDir("elsewhere");
  // The versions folder is a link to another directory; the keeper refuses it, so the replace and
  // the delete both fail and the backup files stay as they were.
  ASSERT_EQ(::symlink(Host("elsewhere").c_str(), Host("e/.Vellory2Versions").c_str()), 0);
  File("e/bak/gone.txt", "gone", kStart - 100);
  File("e/bak/a.txt", "old", kStart - 100);
  File("c/src/a.txt", "new", kStart);
  versions_->Begin(30);
  EXPECT_EQ(Copy() & kEngineCopyFailed, kEngineCopyFailed);
  ASSERT_EQ(::unlink(Host("c/src/a.txt").c_str()), 0);
  EXPECT_EQ(Delete() & kEngineDeleteFailed, kEngineDeleteFailed);
  // End(false) reports the run as failed, so no pruning follows.
  versions_->End(false);

  EXPECT_EQ(Read("e/bak/gone.txt"), "gone");
  EXPECT_EQ(Read("e/bak/a.txt"), "old");
  // No deletion is counted when its version could not be kept.
  EXPECT_EQ(engine_->Counters().filesDeleted, 0u);
  EXPECT_TRUE(::rmdir(Host("elsewhere").c_str()) == 0) << "nothing was written through the link";
  EXPECT_TRUE(std::any_of(messages_.begin(), messages_.end(), [](const std::string& m) {
    return m.starts_with("Versions Refused:");
  })) << Pending();
}

TEST_F(RunVersionsTest, AFolderOfAnotherKindIsRefused) {
  // A plain file where the versions folder should be is refused like the link: the delete fails
  // and gone.txt remains.
  File("e/.Vellory2Versions", "a file", kStart);
  File("e/bak/gone.txt", "gone", kStart - 100);
  versions_->Begin(30);
  EXPECT_EQ(Delete() & kEngineDeleteFailed, kEngineDeleteFailed);
  EXPECT_EQ(Read("e/bak/gone.txt"), "gone");
}

TEST_F(RunVersionsTest, OldVersionsArePrunedAfterASuccessfulRunOnly) {
  const std::int64_t day = 86400;
  // With Begin(30), a stamp older than 30 days is pruned: 31 days and 30 days plus one second go,
  // exactly 30 days and 29 days stay.
  for (const std::int64_t age : {31 * day, 30 * day + 1, 30 * day, 29 * day}) {
    const std::string name = VersionStampName(kStart - age);
    // Each aged stamp gets a folder with a kept file and an .added sidecar.
    File("e/.Vellory2Versions/" + name + "/bak/f.txt", "v", kStart);
    File("e/.Vellory2Versions/" + name + ".added", "bak\\g.txt\r\n", kStart);
    // What a restore overwrote ages with the rest.
    File("e/.Vellory2Versions/" + VersionStampName(kStart - age, 0, true) + "/src/f.txt", "v", kStart);
  }
  // A link named as a 40-day-old stamp, pointing at the source folder, checks that pruning removes
  // the link and leaves its target.
  ASSERT_EQ(
      ::symlink(Host("c/src").c_str(), Host("e/.Vellory2Versions/" + VersionStampName(kStart - 40 * day)).c_str()), 0);
  File("e/bak/gone.txt", "gone", kStart - 100);
  versions_->Begin(30);
  EXPECT_EQ(Delete(), 0);
  // The first run fails, so old stamps survive it.
  versions_->End(false);
  EXPECT_TRUE(Exists("e/.Vellory2Versions/" + VersionStampName(kStart - 31 * day))) << "not after a failed run";

  versions_->Begin(30);
  // No engine step runs here, so the backup drive that Act would set is given directly before End.
  versions_->SetBackupDrive('E');
  versions_->End(true);
  EXPECT_FALSE(Exists("e/.Vellory2Versions/" + VersionStampName(kStart - 31 * day)));
  EXPECT_FALSE(Exists("e/.Vellory2Versions/" + VersionStampName(kStart - 31 * day) + ".added"));
  EXPECT_FALSE(Exists("e/.Vellory2Versions/" + VersionStampName(kStart - 30 * day - 1)));
  EXPECT_FALSE(Exists("e/.Vellory2Versions/" + VersionStampName(kStart - 31 * day, 0, true)));
  EXPECT_TRUE(Exists("e/.Vellory2Versions/" + VersionStampName(kStart - 29 * day, 0, true)));
  EXPECT_TRUE(Exists("e/.Vellory2Versions/" + VersionStampName(kStart - 30 * day)));
  EXPECT_TRUE(Exists("e/.Vellory2Versions/" + VersionStampName(kStart - 29 * day)));
  EXPECT_TRUE(Exists(Version(kStamp, "bak/gone.txt"))) << "the run's own stay";
  EXPECT_TRUE(Exists("c/src")) << "a link is removed, never followed";
}

TEST_F(RunVersionsTest, RoomIsMadeFromTheOldestVersionsNeverTheRunsOwn) {
  File("e/.Vellory2Versions/" + VersionStampName(kStart - 200) + "/bak/f.txt", "v", kStart);
  File("e/.Vellory2Versions/" + VersionStampName(kStart - 200, 1) + "/bak/f.txt", "v", kStart);
  File("e/.Vellory2Versions/" + VersionStampName(kStart - 100) + "/bak/f.txt", "v", kStart);
  File("e/bak/gone.txt", "gone", kStart - 100);
  versions_->Begin(30);
  EXPECT_EQ(Delete(), 0);
  const std::string target = Host("e/bak/a.txt");
  // Each call removes the folders of the oldest stamp second: the first takes kStart-200 and its
  // .1 sibling together, the second kStart-100, and the third finds only the run's own folder and
  // returns false.
  EXPECT_TRUE(versions_->MakeRoom(target));
  EXPECT_FALSE(Exists("e/.Vellory2Versions/" + VersionStampName(kStart - 200)));
  EXPECT_FALSE(Exists("e/.Vellory2Versions/" + VersionStampName(kStart - 200, 1)));
  EXPECT_TRUE(Exists("e/.Vellory2Versions/" + VersionStampName(kStart - 100)));
  EXPECT_TRUE(versions_->MakeRoom(target));
  EXPECT_FALSE(versions_->MakeRoom(target)) << "nothing but the run's own is left";
  EXPECT_TRUE(Exists(Version(kStamp, "bak/gone.txt")));
  const std::vector<std::string> warnings = reporter.TakeWarnings();
  // One warning per call that freed space, naming the base stamp with UTC and the drive.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "Versions of " + VersionStampName(kStart - 200) + " UTC removed for space on Drive E");
}

TEST_F(RunVersionsTest, TheHistoryRebuildsThePathAtATime) {
  // Run 1 added n.txt; run 2 replaced a.txt and n.txt; run 3 deleted a.txt.
  const std::string r1 = VersionStampName(kStart - 300), r2 = VersionStampName(kStart - 200),
                    r3 = VersionStampName(kStart - 100);
  // Run 1 kept nothing, so its folder is empty and only its sidecar lists n.txt as added.
  tmp_.MakeDir("e/.Vellory2Versions/" + r1);
  File("e/.Vellory2Versions/" + r1 + ".added", "bak\\n.txt\r\n", kStart);
  File("e/.Vellory2Versions/" + r2 + "/bak/a.txt", "a1", kStart);
  File("e/.Vellory2Versions/" + r2 + "/bak/n.txt", "n1", kStart);
  File("e/.Vellory2Versions/" + r3 + "/bak/a.txt", "a2", kStart);
  // n.txt is on the backup now; a.txt is not, as run 3 deleted it.
  File("e/bak/n.txt", "n2", kStart);
  // What a restore overwrote on the source is no part of the backup's past.
  File("e/.Vellory2Versions/" + VersionStampName(kStart - 250, 0, true) + "/bak/a.txt", "x", kStart);
  VersionHistory history(files_->Disk(), Host("e"));
  ASSERT_EQ(history.Read(), 0);
  // Three stamps: the restored-over folder is left out.
  ASSERT_EQ(history.Stamps().size(), 3u);
  using Kind = VersionHistory::AtTime::Kind;
  // n.txt at kStart-301 is before run 1 added it, so absent; at kStart-300 the earliest later
  // stamp holding it is r2, whose copy is n1; at kStart-150 no later stamp holds it, so the backup
  // as it is now answers; a.txt at kStart-301 and kStart-200 resolves to r2 (a1) and r3 (a2), and
  // at kStart-100 to the current state.
  const struct {
    std::string path;
    std::int64_t at;
    Kind kind;
    std::string stamp;
  } cases[] = {
      {"bak\\n.txt", kStart - 301, Kind::kAbsent, ""},  {"bak\\n.txt", kStart - 300, Kind::kVersion, r2},
      {"bak\\n.txt", kStart - 150, Kind::kCurrent, ""}, {"bak\\a.txt", kStart - 301, Kind::kVersion, r2},
      {"bak\\a.txt", kStart - 200, Kind::kVersion, r3}, {"bak\\a.txt", kStart - 100, Kind::kCurrent, ""},
  };
  for (const auto& c : cases) {
    const auto at = history.At(c.path, c.at);
    EXPECT_EQ(at.kind, c.kind) << c.path << " at " << c.at;
    if (c.kind == Kind::kVersion) {
      EXPECT_EQ(history.Stamps()[at.stamp].name, c.stamp) << c.path << " at " << c.at;
      // The kept file's first letter matches the file name after "bak\" (a1 or a2 for a.txt, n1
      // for n.txt), which checks that VersionHost points at that stamp's copy.
      EXPECT_EQ(TempDir::ReadFile(history.VersionHost(at.stamp, c.path)).substr(0, 1), c.path.substr(4, 1));
    }
  }
  // Drive C has no versions folder, so Read returns ENOENT.
  VersionHistory none(files_->Disk(), Host("c"));
  EXPECT_EQ(none.Read(), ENOENT);
}

TEST(VersionStampTest, NamesAndParsesUtcStamps) {
  // A sequence appears as ".N", and a restored-over stamp adds " restored-over" after it.
  EXPECT_EQ(VersionStampName(kStart), kStamp);
  EXPECT_EQ(VersionStampName(kStart, 12), kStamp + ".12");
  EXPECT_EQ(VersionStampName(kStart, 2, true), kStamp + ".2 restored-over");
  const struct {
    std::string name;
    bool valid;
    int sequence;
    bool restoredOver = false;
  } cases[] = {
      {kStamp, true, 0},
      {kStamp + ".3", true, 3},
      {kStamp + " restored-over", true, 0, true},
      {kStamp + ".4 restored-over", true, 4, true},
      {kStamp + " restored-over.added", false, 0},
      {kStamp + " restored", false, 0},
      {kStamp + ".", false, 0},
      {kStamp + ".0", false, 0},
      {kStamp + ".added", false, 0},
      {"2026-13-13 023000", false, 0},
      {"2026-12-13 02300", false, 0},
      {"2026-12-13T023000", false, 0},
  };
  // Parsing accepts only the exact stamp shape with an optional sequence from 1 and an optional
  // restored-over mark: ".0", a bare ".", a sidecar name, a wrong suffix word, a month out of
  // range, a short time and another separator all fail.
  for (const auto& c : cases) {
    const auto stamp = ParseVersionStamp(c.name);
    EXPECT_EQ(stamp.has_value(), c.valid) << c.name;
    if (stamp) {
      EXPECT_EQ(stamp->utcSeconds, kStart) << c.name;
      EXPECT_EQ(stamp->sequence, c.sequence) << c.name;
      EXPECT_EQ(stamp->restoredOver, c.restoredOver) << c.name;
    }
  }
}

}  // namespace
}  // namespace v2::test
