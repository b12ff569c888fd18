/*
 * Checks ListSubdirectories on a host folder: which entries it returns as folders that can be
 * entered, whether each is flagged as possibly holding folders, and that the proc and sys mounts
 * are left out of a listing of the root.
 */
#include "platform/directory_list.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "support/temp_dir.h"

namespace v2::test {
namespace {

// Returns a pointer into found for the named entry, or null if it is absent; the pointer stays
// valid only as long as the vector.
const Subdirectory* Find(const std::vector<Subdirectory>& found, const std::string& name) {
  const auto it = std::find_if(found.begin(), found.end(), [&](const Subdirectory& s) { return s.name == name; });
  return it == found.end() ? nullptr : &*it;
}

TEST(DirectoryListTest, FoldersThatCanBeEnteredAndWhetherTheyHoldFolders) {
  TempDir dir;
  dir.MakeDir("top/leaf");
  dir.MakeDir("top/branch/inner");
  dir.WriteFile("top/file.txt", "x");
  ASSERT_EQ(::symlink((dir.Path() + "/top/branch").c_str(), (dir.Path() + "/top/link").c_str()), 0);
  dir.MakeDir("top/back\\slash");
  const std::vector<Subdirectory> found = ListSubdirectories(dir.Path() + "/top");
  // Only leaf and branch count. The file is no folder, the link is left out though it points at
  // one, and the backslash name is dropped.
  EXPECT_EQ(found.size(), 2u);
  ASSERT_NE(Find(found, "branch"), nullptr);
  EXPECT_TRUE(Find(found, "branch")->mayHoldFolders) << "a folder that holds one is never said to hold none";
  ASSERT_NE(Find(found, "leaf"), nullptr);
  struct stat st {};
  ASSERT_EQ(::stat((dir.Path() + "/top/leaf").c_str(), &st), 0);
  // Where the file system counts subfolders in the link count (ext4, tmpfs), a leaf shows no arrow.
  if (st.st_nlink == 2) {
    EXPECT_FALSE(Find(found, "leaf")->mayHoldFolders);
  }
}

TEST(DirectoryListTest, VirtualFileSystemsAreLeftOut) {
  struct statfs fs {};
  if (::statfs("/proc", &fs) != 0 || fs.f_type != PROC_SUPER_MAGIC) GTEST_SKIP() << "no /proc mounted here";
  const std::vector<Subdirectory> found = ListSubdirectories("/");
  EXPECT_EQ(Find(found, "proc"), nullptr);
  if (::statfs("/sys", &fs) == 0 && fs.f_type == SYSFS_MAGIC) {
    EXPECT_EQ(Find(found, "sys"), nullptr);
  }
  EXPECT_NE(Find(found, "usr"), nullptr) << "a real folder stays";
}

}  // namespace
}  // namespace v2::test
