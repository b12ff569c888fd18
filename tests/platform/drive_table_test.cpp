#include "platform/drive_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/text_file.h"
#include "platform/win32_files.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace v2 {
namespace {

TEST(DriveTable, ParseAndTranslate) {
  auto table = DriveTable::Parse("C=/srv/data; e=/mnt/backup/");
  ASSERT_TRUE(table);
  EXPECT_EQ(*table->Root('c'), "/srv/data");
  EXPECT_EQ(*table->Root('E'), "/mnt/backup");
  EXPECT_EQ(table->Root('D'), nullptr);

  EXPECT_EQ(table->ToHost("C:\\Data\\Mail"), "/srv/data/Data/Mail");
  EXPECT_EQ(table->ToHost("e:\\"), "/mnt/backup");
  EXPECT_EQ(table->ToHost("E:\\Dir\\"), "/mnt/backup/Dir");
  EXPECT_FALSE(table->ToHost("D:\\x"));
  EXPECT_FALSE(table->ToHost("relative\\x"));

  EXPECT_EQ(table->ToWindows("/mnt/backup/a/b"), "E:\\a\\b");
  EXPECT_EQ(table->ToWindows("/srv/data"), "C:\\");
  EXPECT_FALSE(table->ToWindows("/srv/database"));
}

TEST(DriveTable, LongestRootWins) {
  auto table = DriveTable::Parse("C=/,E=/mnt/e");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->ToWindows("/mnt/e/x"), "E:\\x");
  EXPECT_EQ(table->ToWindows("/mnt/ex"), "C:\\mnt\\ex");
  EXPECT_EQ(table->ToHost("C:\\etc"), "/etc");
}

TEST(DriveTable, DotsNeverLeaveTheDriveRoot) {
  const auto table = DriveTable::Parse("C=/,E=/mnt/e");
  ASSERT_TRUE(table);
  const struct {
    const char* windows;
    const char* host;
  } cases[] = {
      {"E:\\..\\..\\etc\\passwd", "/mnt/e/etc/passwd"},
      {"E:\\a\\.\\b\\..\\c", "/mnt/e/a/c"},
      {"E:/a//b/", "/mnt/e/a/b"},
      {"C:\\..\\", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(table->ToHost(c.windows), c.host) << c.windows;
  EXPECT_EQ(table->LetterOf("/mnt/e/x"), 'E');
  EXPECT_EQ(table->LetterOf("/usr"), 'C');
  EXPECT_EQ(DriveTable::Parse("E=/mnt/e")->LetterOf("/usr"), '\0');
}

TEST(DriveTable, MalformedMapsRejected) {
  for (const char* bad : {"C", "CC=/x", "1=/x", "C=relative", "C="}) {
    std::string error;
    EXPECT_FALSE(DriveTable::Parse(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

// VELLORY2_DRIVES unset for the test, as it was after it.
class DriveMapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* value = std::getenv("VELLORY2_DRIVES")) saved_ = value;
    ::unsetenv("VELLORY2_DRIVES");
  }
  void TearDown() override {
    if (saved_) ::setenv("VELLORY2_DRIVES", saved_->c_str(), 1);
  }
  std::string MapPath() const { return dir_.Path() + "/" + DriveTable::kDriveMapFile; }

  test::TempDir dir_;
  std::optional<std::string> saved_;
};

TEST_F(DriveMapFileTest, AMapFileThatCannotBeReadStopsTheProgramsAndMapsNoVolume) {
  const test::Fifo fifo(MapPath());
  const std::string refusal = MapPath() + " is no drive map (not a regular file): mend it or remove it";
  EXPECT_EQ(DriveTable::EnvironmentError(dir_.Path()), refusal);
  const DriveTable table = DriveTable::FromEnvironment(dir_.Path());
  EXPECT_EQ(table.RootsText(), "C=/");
  EXPECT_EQ(table.Problems(), std::vector<std::string>{refusal});
  EXPECT_FALSE(fifo.Released()) << "the map was waited on";

  // A valid VELLORY2_DRIVES is the whole table: the map file is not read.
  ::setenv("VELLORY2_DRIVES", ("C=" + dir_.Path()).c_str(), 1);
  EXPECT_EQ(DriveTable::EnvironmentError(dir_.Path()), "");
}

TEST_F(DriveMapFileTest, AMapFileUpToTheLimitIsReadAndOneByteMoreRefused) {
  EXPECT_EQ(DriveTable::EnvironmentError(dir_.Path()), "") << "no map file";
  EXPECT_EQ(DriveTable::EnvironmentError(), "") << "no program directory";
  test::MakeSparseFile(MapPath(), kMaxTextFileBytes);
  EXPECT_EQ(DriveTable::EnvironmentError(dir_.Path()), "");
  test::MakeSparseFile(MapPath(), kMaxTextFileBytes + 1);
  EXPECT_EQ(DriveTable::EnvironmentError(dir_.Path()),
            MapPath() + " is no drive map (over 64 MB): mend it or remove it");
  ASSERT_EQ(::unlink(MapPath().c_str()), 0);
  ASSERT_EQ(::mkdir(MapPath().c_str(), 0700), 0);
  EXPECT_EQ(DriveTable::EnvironmentError(dir_.Path()),
            MapPath() + " is no drive map (" + std::strerror(EISDIR) + "): mend it or remove it");
}

TEST(DriveTable, MapEntryReplacedOrRemovedOthersKept) {
  const std::string map = "; my drives\r\nE=/media/me/Backup\r\nf = /srv/old\r\nF=/srv/older\nG=\n";
  struct Case {
    char letter;
    const char* root;
    const char* expected;
  };
  const Case cases[] = {
      {'f', "/mnt/nas", "; my drives\nE=/media/me/Backup\nG=\nF=/mnt/nas\n"},
      {'E', "", "; my drives\nf = /srv/old\nF=/srv/older\nG=\n"},
      {'H', "/a b/c", "; my drives\nE=/media/me/Backup\nf = /srv/old\nF=/srv/older\nG=\nH=/a b/c\n"},
      {'Z', "", "; my drives\nE=/media/me/Backup\nf = /srv/old\nF=/srv/older\nG=\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DriveTable::MapWithEntry(map, c.letter, c.root), c.expected) << c.letter;
  EXPECT_EQ(DriveTable::MapLetters(map), "EFG");
  EXPECT_EQ(DriveTable::MapLetters("[Drives]\nEE=/x\n=/y\n"), "");
  // What is written reads back as the same table.
  const DriveTable table = DriveTable::Discover({}, DriveTable::MapWithEntry(map, 'H', "/a b/c"));
  EXPECT_EQ(*table.Root('H'), "/a b/c");
  EXPECT_EQ(*table.Root('F'), "/srv/older");
  EXPECT_EQ(table.Root('G'), nullptr);
}

TEST(Win32Files, FileExists) {
  test::TempDir dir;
  dir.WriteFile("root/file.txt", "x");
  dir.MakeDir("root/sub");
  Win32Files files(*DriveTable::Parse("C=" + dir.Path() + "/root"));
  EXPECT_EQ(files.FileExists("C:\\file.txt"), 1);
  EXPECT_EQ(files.FileExists("\"C:\\file.txt\""), 1);
  EXPECT_EQ(files.FileExists("C:\\sub"), -1);
  EXPECT_EQ(files.FileExists("C:\\"), -1);
  EXPECT_EQ(files.FileExists("C:\\missing"), 0);
  EXPECT_EQ(files.FileExists(""), 0);
  EXPECT_EQ(files.FileExists("Q:\\file.txt"), 0);
  EXPECT_TRUE(files.Drives().Present('C'));
  EXPECT_FALSE(files.Drives().Present('Q'));
}

}  // namespace
}  // namespace v2
