/*
 * Tests DriveFiles on the fixture's two-drive table. It covers case-insensitive lookup of Windows
 * paths, full-path resolution with a current directory kept per drive, and the starting drive
 * taken from the process's working directory. It also covers program search through a given
 * folder, the current directory and PATH.
 */
#include "platform/drive_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "drive_fixture.h"

namespace v2 {
namespace {

using PathsTest = test::DriveFixture;

TEST_F(PathsTest, CaseInsensitiveLookUpExactFirst) {
  // Two files differ only in case, so the lookup must choose between them.
  Write("Data/Mail/Inbox.TXT", "in");
  Write("Data/Mail/inbox.txt", "other");
  EXPECT_EQ(files_.ToHost("C:\\data\\MAIL\\INBOX.txt"), C("Data/Mail/Inbox.TXT"));  // first in byte order
  EXPECT_EQ(files_.ToHost("C:\\Data\\Mail\\inbox.txt"), C("Data/Mail/inbox.txt"));  // exact wins
  EXPECT_EQ(files_.ToHost("C:\\DATA\\new\\File.txt"), C("Data/new/File.txt"));      // missing part kept
  EXPECT_EQ(files_.FileExists("c:\\DATA\\mail\\INBOX.TXT"), PathKind::kFile);
  // Surrounding quotes are stripped before the lookup.
  EXPECT_EQ(files_.FileExists("\"C:\\data\\MAIL\""), PathKind::kDirectory);
  EXPECT_EQ(files_.FileExists("C:\\data\\nothing"), PathKind::kMissing);
  // A component below a file is kMissing rather than an error.
  EXPECT_EQ(files_.FileExists("C:\\data\\Mail\\Inbox.TXT\\below"), PathKind::kMissing);
}

TEST_F(PathsTest, FullPathWithCurrentDirectoryPerDrive) {
  dir_.MakeDir("c/Data/Sub");
  dir_.MakeDir("e/Backup");
  ASSERT_EQ(files_.SetCurrentDirectory("C:\\Data"), 0);
  ASSERT_EQ(files_.SetCurrentDirectory("E:\\Backup\\"), 0);
  EXPECT_EQ(files_.CurrentDrive(), 'E');
  EXPECT_EQ(files_.CurrentDirectory('C'), "C:\\Data");
  // A drive that was never set reports its root.
  EXPECT_EQ(files_.CurrentDirectory('D'), "D:\\");

  // C: forms resolve against C's current directory and bare relative forms against E's. .. stops
  // at the root, so C:\..\..\z becomes C:\z. Forward slashes become backslashes, and a trailing
  // backslash on an explicit path is kept.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:Sub", "C:\\Data\\Sub"},
      {"C:", "C:\\Data"},
      {"c:\\x\\..\\y", "C:\\y"},
      {"C:\\..\\..\\z", "C:\\z"},
      {"file.txt", "E:\\Backup\\file.txt"},
      {"\\top", "E:\\top"},
      {"..\\..\\up", "E:\\up"},
      {"C:\\Data\\", "C:\\Data\\"},
      {"C:Sub\\*.*", "C:\\Data\\Sub\\*.*"},
      {"D:", "D:\\"},
      {"C:/a/./b", "C:\\a\\b"},
      {".", "E:\\Backup"},
  };
  for (const auto& c : cases) EXPECT_EQ(files_.FullPath(c.in), c.out) << c.in;
  // A drive that is no letter and a UNC-style path give no result.
  EXPECT_FALSE(files_.FullPath("1:\\x"));
  EXPECT_FALSE(files_.FullPath("\\\\server\\share"));

  EXPECT_EQ(files_.CanEnterDirectory("C:Sub"), 0);
  // Failed changes return the errno: ENOENT for a missing folder, ENOTDIR for a file.
  EXPECT_EQ(files_.SetCurrentDirectory("C:\\missing"), ENOENT);
  Write("Data/file", "x");
  EXPECT_EQ(files_.SetCurrentDirectory("C:\\Data\\file"), ENOTDIR);
  EXPECT_EQ(files_.CurrentDirectory(), "E:\\Backup");  // unchanged by failures
}

TEST_F(PathsTest, StartsInTheProcessDirectory) {
  dir_.MakeDir("e/Work");
  char* old = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(E("Work").c_str()), 0);
  // The table is built while the process sits in E's Work folder, so the new DriveFiles starts
  // there. The old directory is restored at once, and the buffer getcwd allocated is freed.
  const DriveFiles here(*DriveTable::Parse("C=" + c_ + ";E=" + e_));
  ASSERT_EQ(::chdir(old), 0);
  std::free(old);
  EXPECT_EQ(here.CurrentDrive(), 'E');
  EXPECT_EQ(here.CurrentDirectory(), "E:\\Work");
  EXPECT_EQ(here.CurrentDirectory('C'), "C:\\");
}

TEST_F(PathsTest, ProgramSearch) {
  Write("Tools/Backup.sh", "#!/bin/sh\n");
  dir_.MakeDir("c/Tools/dir.sh");
  ASSERT_EQ(files_.SetCurrentDirectory("C:\\Tools"), 0);
  EXPECT_EQ(files_.FindProgram("C:\\Tools", "Backup.sh"), C("Tools/Backup.sh"));
  EXPECT_EQ(files_.FindProgram("C:\\Tools\\", "\"backup.SH\""), C("Tools/Backup.sh"));  // any case, as Windows finds it
  EXPECT_EQ(files_.FindProgram("", "Backup.sh"), C("Tools/Backup.sh"));  // full path from the current directory
  EXPECT_FALSE(files_.FindProgram("C:\\Tools", "dir.sh"));               // a directory is no program

  // PATH, under a drive letter or not (a reset program in /usr/local/bin).
  const char* oldPath = std::getenv("PATH");
  // PATH is saved here and restored at the end. The relative and missing entries come first, so
  // the search must get past them.
  const std::string saved = oldPath != nullptr ? oldPath : "";
  dir_.WriteFile("e/bin/tool", "x");
  dir_.WriteFile("nodrive/reset-modem", "x");
  ::setenv("PATH", ("relative:/nonexistent:" + E("bin") + ":" + dir_.Path() + "/nodrive").c_str(), 1);
  // A program named under the unmapped drive X is still found by its last component in E's bin
  // folder on PATH.
  EXPECT_EQ(files_.FindProgram("C:\\Tools", "X:\\elsewhere\\tool"), E("bin/tool"));
  EXPECT_EQ(files_.FindProgram("C:\\Tools", "reset-modem"), dir_.Path() + "/nodrive/reset-modem");
  EXPECT_FALSE(files_.FindProgram("C:\\Tools", "missing"));
  ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace v2
