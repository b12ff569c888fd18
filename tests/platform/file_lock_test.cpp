#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <regex>

#include "support/temp_dir.h"

namespace v2 {
namespace {

namespace fs = std::filesystem;

TEST(FileLock, OneHolderAtATime) {
  test::TempDir dir;
  const std::string path = dir.Path() + "/run.lock";
  FileLock first, second;
  EXPECT_EQ(first.LockFile(path), 0);
  EXPECT_TRUE(fs::exists(path));
  // Another open file counts as another holder, in this process too; a
  // wait ends with the lock still held elsewhere.
  EXPECT_EQ(second.LockFile(path), EWOULDBLOCK);
  EXPECT_EQ(second.LockFile(path, 60), EWOULDBLOCK);
  EXPECT_FALSE(second.Held());
  {
    FileLock moved = std::move(first);
    EXPECT_TRUE(moved.Held());
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(second.LockFile(path), EWOULDBLOCK);
  }  // the holder's end lets go
  EXPECT_EQ(second.LockFile(path, FileLock::kWaitAsLongAsHeld), 0);
  second.Release();
  EXPECT_EQ(first.LockFile(path, 1000), 0);  // free: no wait
}

TEST(FileLock, DirectoriesLockToo) {
  test::TempDir dir;
  FileLock first, second;
  EXPECT_EQ(first.LockDirectory(dir.Path()), 0);
  EXPECT_EQ(second.LockDirectory(dir.Path()), EWOULDBLOCK);
  // The directory's lock is not that of a file in it.
  EXPECT_EQ(second.LockFile(dir.Path() + "/run.lock"), 0);
  EXPECT_EQ(first.LockDirectory(dir.Path() + "/missing"), ENOENT);
  EXPECT_FALSE(first.Held());
}

TEST(FileLock, RefusesALinkInTheLockFilesPlace) {
  test::TempDir dir;
  const std::string elsewhere = dir.Path() + "/elsewhere";
  fs::create_symlink(elsewhere, dir.Path() + "/run.lock");
  FileLock lock;
  EXPECT_EQ(lock.LockFile(dir.Path() + "/run.lock"), ELOOP);
  EXPECT_FALSE(fs::exists(elsewhere));
  EXPECT_EQ(lock.LockFile(dir.Path() + "/missing/run.lock"), ENOENT);
}

TEST(RootLockPath, OneNamePerRootAlwaysInTheDirectory) {
  test::TempDir dir;
  const std::string root = dir.MakeDir("backup");
  const std::string other = dir.MakeDir("other");
  fs::create_symlink(root, dir.Path() + "/link");
  const std::string lockDir = dir.MakeDir("home");
  const std::string mine = RootLockPath(lockDir, root);
  EXPECT_TRUE(std::regex_match(mine, std::regex(lockDir + "/Vellory2Run-[0-9a-f]{16}\\.lock"))) << mine;
  // Spellings of one root share a name; another root has its own.
  for (const std::string& same : {root + "/", root + "//", dir.Path() + "/link", dir.Path() + "/home/../backup"})
    EXPECT_EQ(RootLockPath(lockDir, same), mine) << same;
  EXPECT_NE(RootLockPath(lockDir, other), mine);
  EXPECT_EQ(RootLockPath(lockDir, dir.Path() + "/gone/"), RootLockPath(lockDir, dir.Path() + "/gone"));
  EXPECT_NE(RootLockPath(lockDir, dir.Path() + "/gone"), RootLockPath(lockDir, dir.Path() + "/gone2"));
  // Whatever a root holds, the name stays a plain name in the directory.
  for (const std::string& odd : {std::string("../../etc/passwd"), std::string("/"), std::string(""),
                                 std::string("a/\n/../b"), std::string(300, 'x')})
    EXPECT_TRUE(std::regex_match(RootLockPath(lockDir, odd), std::regex(lockDir + "/Vellory2Run-[0-9a-f]{16}\\.lock")))
        << odd;
}

}  // namespace
}  // namespace v2
