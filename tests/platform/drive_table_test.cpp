#include "platform/drive_table.h"

#include <gtest/gtest.h>

#include "platform/win32_files.h"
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
  auto table = DriveTable::Parse("C=/,E=/mnt/e");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->ToHost("E:\\..\\..\\etc\\passwd"), "/mnt/e/etc/passwd");
  EXPECT_EQ(table->ToHost("E:\\a\\.\\b\\..\\c"), "/mnt/e/a/c");
  EXPECT_EQ(table->ToHost("E:/a//b/"), "/mnt/e/a/b");
  EXPECT_EQ(table->ToHost("C:\\..\\"), "/");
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
