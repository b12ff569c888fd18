/*
 * Tests RenameToCase and RenameHostEntry against a temporary directory. Names lists a directory's
 * entries without "." and "..", sorted so they compare as vectors.
 */
#include "platform/copy_support.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "support/temp_dir.h"

namespace v2 {
namespace {

class RenameTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& relative) const { return dir_.Path() + "/" + relative; }
  std::vector<std::string> Names(const std::string& relative = "") const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(Path(relative).c_str())) {
      while (const dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.emplace_back(e->d_name);
      ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir dir_;
};

TEST_F(RenameTest, AnEntryTakesTheNameInAnotherCaseWithAllItHolds) {
  dir_.WriteFile("sub/a.txt", "a");
  dir_.WriteFile("notes.txt", "n");
  std::string previous;
  // The entry whose name differs only in case is renamed together with its contents, and the old
  // name is returned through the optional pointer. A name already correct returns 0 with previous
  // left empty, and no match returns ENOENT.
  EXPECT_EQ(RenameToCase(dir_.Path(), "Sub", &previous), 0);
  EXPECT_EQ(previous, "sub");
  EXPECT_EQ(RenameToCase(dir_.Path(), "Notes.TXT"), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Notes.TXT", "Sub"}));
  EXPECT_EQ(test::TempDir::ReadFile(Path("Sub/a.txt")), "a");

  previous.clear();
  EXPECT_EQ(RenameToCase(dir_.Path(), "Sub", &previous), 0) << "so named already";
  EXPECT_EQ(previous, "");
  EXPECT_EQ(RenameToCase(dir_.Path(), "other"), ENOENT);
}

TEST_F(RenameTest, NeverReplacesAnotherEntry) {
  dir_.WriteFile("a", "first");
  dir_.WriteFile("b", "second");
  // An existing target gives EEXIST, and its content stays "second".
  EXPECT_EQ(RenameHostEntry(Path("a"), Path("b")), EEXIST);
  EXPECT_EQ(test::TempDir::ReadFile(Path("b")), "second");
  // The same file under both names (what a file system that ignores case
  // shows): it goes by a temporary name, finds the new name taken, and
  // comes back.
  ASSERT_EQ(::link(Path("b").c_str(), Path("c").c_str()), 0);
  EXPECT_EQ(RenameHostEntry(Path("b"), Path("c")), EEXIST);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(test::TempDir::ReadFile(Path("a")), "first");
}

}  // namespace
}  // namespace v2
