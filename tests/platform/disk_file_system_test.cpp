#include "platform/disk_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/file_attributes.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace v2::test {
namespace {

// Drive root "<tmp>/e" with a backup folder bak/sub, and a victim folder
// outside every root that a link planted in the backup points to.
class DiskFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_.WriteFile("e/bak/sub/old.txt", "old backup");
    tmp_.WriteFile("c/src/a.txt", "attacker's text");
    tmp_.WriteFile("victim/a.txt", "victim's data");
    tmp_.WriteFile("victim/old.txt", "victim's other data");
    ::chmod(Path("victim").c_str(), 0700);
    disk_.SetRoots({Path("c"), Path("e")});
  }

  std::string Path(const std::string& relative) const { return tmp_.Path() + "/" + relative; }
  mode_t Mode(const std::string& relative) const {
    struct stat st {};
    return ::lstat(Path(relative).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  bool Exists(const std::string& relative) const {
    struct stat st {};
    return ::lstat(Path(relative).c_str(), &st) == 0;
  }
  // The victim as it was set up.
  void ExpectVictimUntouched() const {
    EXPECT_EQ(TempDir::ReadFile(Path("victim/a.txt")), "victim's data");
    EXPECT_EQ(TempDir::ReadFile(Path("victim/old.txt")), "victim's other data");
    EXPECT_EQ(Mode("victim"), 0700u);
    EXPECT_FALSE(Exists("victim/new"));
  }

  TempDir tmp_;
  DiskFileSystem disk_;
};

// Every operation that writes below a folder swapped for a link is refused.
TEST_F(DiskFileSystemTest, NoOperationGoesThroughAFolderSwappedForALink) {
  struct Case {
    const char* what;
    std::function<int(const DiskFileSystem&, const std::string& bak)> operate;
  };
  const std::string source = Path("c/src");
  const Case cases[] = {
      {"copy over a file", [&](auto& d, auto& bak) { return d.CopyFile(source + "/a.txt", bak + "/sub/a.txt"); }},
      {"delete", [](auto& d, auto& bak) { return d.DeleteFile(bak + "/sub/old.txt"); }},
      {"create a directory", [](auto& d, auto& bak) { return d.CreateDirectory(bak + "/sub/new"); }},
      {"directory mode", [&](auto& d, auto& bak) { return d.CopyDirectoryMode(source, bak + "/sub"); }},
      {"directory time", [&](auto& d, auto& bak) { return d.CopyDirectoryTime(source, bak + "/sub"); }},
      {"attributes", [](auto& d, auto& bak) { return d.SetAttributes(bak + "/sub/a.txt", kAttrReadOnly); }},
      {"move", [&](auto& d, auto& bak) { return d.MoveFile(source + "/a.txt", bak + "/sub/old.txt"); }},
      {"rename in case", [](auto& d, auto& bak) { return d.RenameToCase(bak + "/sub", "OLD.TXT"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultyFileSystem::SwapForLink(Path("e/bak/sub"), Path("victim"));
    EXPECT_EQ(c.operate(disk_, Path("e/bak")), kLinkOnPath);
    ExpectVictimUntouched();
    EXPECT_EQ(TempDir::ReadFile(Path("c/src/a.txt")), "attacker's text");
    // Back as it was for the next case.
    ASSERT_EQ(::unlink(Path("e/bak/sub").c_str()), 0);
    ASSERT_EQ(std::rename(Path("e/bak/sub.moved").c_str(), Path("e/bak/sub").c_str()), 0);
  }
  UniqueFd read;
  ::symlink(Path("victim").c_str(), Path("e/bak/link").c_str());
  EXPECT_EQ(disk_.OpenDirectory(Path("e/bak/link"), read), kLinkOnPath);
  EXPECT_EQ(disk_.KindOf(Path("e/bak/link/a.txt")), PathKind::kMissing);
}

TEST_F(DiskFileSystemTest, WorksOnThePlainTree) {
  EXPECT_EQ(disk_.CopyFile(Path("c/src/a.txt"), Path("e/bak/sub/a.txt")), 0);
  EXPECT_EQ(TempDir::ReadFile(Path("e/bak/sub/a.txt")), "attacker's text");
  EXPECT_EQ(disk_.CreateDirectory(Path("e/bak/sub/d")), 0);
  EXPECT_EQ(disk_.KindOf(Path("e/bak/sub/d")), PathKind::kDirectory);
  EXPECT_EQ(disk_.KindOf(Path("e/bak/sub/a.txt")), PathKind::kFile);
  EXPECT_EQ(disk_.KindOf(Path("e/bak/sub/none")), PathKind::kMissing);
  EXPECT_TRUE(disk_.SameFile(Path("e/bak/sub/a.txt"), Path("e/bak/sub/a.txt")));
  EXPECT_EQ(disk_.RemoveDirectory(Path("e/bak/sub/d")), 0);
  EXPECT_EQ(disk_.DeleteFile(Path("e/bak/sub/a.txt")), 0);
  EXPECT_FALSE(Exists("e/bak/sub/a.txt"));
  UniqueFd read;
  EXPECT_EQ(disk_.OpenDirectory(Path("e/bak"), read), 0);
  EXPECT_TRUE(read.valid());
}

// Links at or above a root, and in a folder a run names, are the user's own
// and keep working; below them nothing is followed.
TEST_F(DiskFileSystemTest, FollowsLinksAtAndAboveARootOnlyOnce) {
  ASSERT_EQ(::symlink(Path("e").c_str(), Path("e-link").c_str()), 0);
  DiskFileSystem linked({Path("e-link")});
  EXPECT_EQ(linked.CopyFile(Path("c/src/a.txt"), Path("e-link/bak/sub/a.txt")), 0);
  EXPECT_EQ(TempDir::ReadFile(Path("e/bak/sub/a.txt")), "attacker's text");

  ASSERT_EQ(::symlink(Path("e/bak/sub").c_str(), Path("e/named").c_str()), 0);
  EXPECT_EQ(disk_.DeleteFile(Path("e/named/old.txt")), kLinkOnPath);
  disk_.BeginRun();
  EXPECT_EQ(disk_.AddRunFolder(Path("e/named")), 0);
  EXPECT_EQ(disk_.DeleteFile(Path("e/named/old.txt")), 0);
  disk_.EndRun();
  EXPECT_FALSE(Exists("e/bak/sub/old.txt"));
}

TEST_F(DiskFileSystemTest, RefusesAnotherUsersLinkAboveARoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link another owner";
  ASSERT_EQ(::symlink(Path("victim").c_str(), Path("theirs").c_str()), 0);
  ASSERT_EQ(::lchown(Path("theirs").c_str(), 12345, 12345), 0);
  UniqueFd folder;
  EXPECT_EQ(DiskFileSystem::OpenTrustedFolder(Path("theirs"), folder), kLinkOnPath);
  DiskFileSystem theirs({Path("theirs")});
  EXPECT_EQ(theirs.DeleteFile(Path("theirs/a.txt")), kLinkOnPath);
  ExpectVictimUntouched();
}

// A disk unmounted during a run leaves its bare mount directory behind: the
// run never writes there, and says which folder is gone.
TEST_F(DiskFileSystemTest, ARunNeverWritesIntoTheFolderThatReplacedItsRoot) {
  disk_.BeginRun();
  EXPECT_EQ(disk_.CopyFile(Path("c/src/a.txt"), Path("e/bak/sub/a.txt")), 0);
  EXPECT_EQ(disk_.LostFolder(), "");
  ASSERT_EQ(std::rename(Path("e").c_str(), Path("e.unmounted").c_str()), 0);
  tmp_.MakeDir("e/bak/sub");  // the bare mount point, as it looks after the disk left
  EXPECT_EQ(disk_.LostFolder(), Path("e"));
  EXPECT_EQ(disk_.CopyFile(Path("c/src/a.txt"), Path("e/bak/sub/b.txt")), kDiskChanged);
  EXPECT_EQ(disk_.CreateDirectory(Path("e/bak/new")), kDiskChanged);
  EXPECT_FALSE(Exists("e/bak/sub/b.txt"));
  EXPECT_FALSE(Exists("e/bak/new"));
  EXPECT_FALSE(Exists("e.unmounted/bak/new"));
  disk_.EndRun();
  // A new run starts on what is there now.
  disk_.BeginRun();
  EXPECT_EQ(disk_.CreateDirectory(Path("e/bak/new")), 0);
  disk_.EndRun();
}

// The source side too: a source folder that vanished is a lost folder.
TEST_F(DiskFileSystemTest, ASourceFolderThatVanishedIsLost) {
  disk_.BeginRun();
  ASSERT_EQ(disk_.AddRunFolder(Path("c/src")), 0);
  UniqueFd read;
  EXPECT_EQ(disk_.OpenDirectory(Path("c/src"), read), 0);
  ASSERT_EQ(std::rename(Path("c/src").c_str(), Path("c/gone").c_str()), 0);
  EXPECT_EQ(disk_.LostFolder(), Path("c/src"));
  EXPECT_EQ(disk_.OpenDirectory(Path("c/src"), read), kDiskChanged);
  disk_.EndRun();
}

}  // namespace
}  // namespace v2::test
