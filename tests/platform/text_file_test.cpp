#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/full_path.h"
#include "platform/utf8_repair.h"
#include "support/temp_dir.h"

namespace v2 {
namespace {

std::vector<std::string> Lines(std::string_view text, std::size_t maxChars) {
  std::vector<std::string> lines;
  TextLines reader(text, maxChars);
  for (std::string_view line; reader.Next(line);) lines.emplace_back(line);
  return lines;
}

TEST(TextLines, EndsAndPieces) {
  using L = std::vector<std::string>;
  EXPECT_EQ(Lines("", 5), L{});
  EXPECT_EQ(Lines("a\r\nb\nc", 5), (L{"a", "b", "c"}));
  EXPECT_EQ(Lines("a\n\n", 5), (L{"a", ""}));
  EXPECT_EQ(Lines("abcde\r\nabcdef\n", 5), (L{"abcde", "abcde", "f"}));
  // A piece never ends inside a character.
  EXPECT_EQ(Lines("\xC3\xA9\xC3\xA9\xC3\xA9", 2), (L{"\xC3\xA9\xC3\xA9", "\xC3\xA9"}));
}

TEST(TextFile, WriteStoresCrLfAndReplacesWhole) {
  test::TempDir dir;
  const std::string path = dir.Path() + "/f.txt";
  ASSERT_EQ(WriteTextFile(path, "a\nb\n"), 0);
  EXPECT_EQ(test::TempDir::ReadFile(path), "a\r\nb\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(WriteTextFile(path, "c"), 0);
  std::string text;
  ASSERT_EQ(ReadWholeFile(path, text), 0);
  EXPECT_EQ(text, "c");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // Through a link the target is rewritten and the link stays.
  const std::string link = dir.Path() + "/link.txt";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  ASSERT_EQ(WriteTextFile(link, "d\n"), 0);
  EXPECT_EQ(test::TempDir::ReadFile(path), "d\r\n");
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  EXPECT_EQ(ReadWholeFile(dir.Path() + "/none", text), ENOENT);
  EXPECT_EQ(ReadWholeFile(dir.Path(), text), EISDIR);
  EXPECT_EQ(WriteTextFile(dir.Path() + "/no/dir/f.txt", "x"), ENOENT);
  EXPECT_EQ(WriteTextFile(dir.Path(), "x"), EISDIR);
}

TEST(Utf8OrLatin1, KeepsValidTextAndMapsStrayBytes) {
  EXPECT_EQ(Utf8OrLatin1("plain \xC3\xA9 \xF0\x9F\x98\x80"), "plain \xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8OrLatin1("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(Utf8OrLatin1("\xC0\xAF"), "\xC3\x80\xC2\xAF");             // overlong
  EXPECT_EQ(Utf8OrLatin1("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80");  // surrogate
  EXPECT_EQ(Utf8OrLatin1("\xE2\x82"), "\xC3\xA2\xC2\x82");             // cut short
}

TEST(FullPath, WindowsAndHostForms) {
  test::TempDir dir;
  dir.MakeDir("c/work/sub");
  dir.MakeDir("e");
  const DriveTable drives = *DriveTable::Parse("C=" + dir.Path() + "/c;E=" + dir.Path() + "/e");
  char saved[4096];
  ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(::chdir((dir.Path() + "/c/work").c_str()), 0);
  const Win32Files files(drives);
  ASSERT_EQ(::chdir(saved), 0);

  const struct {
    std::string in;
    std::optional<std::string> out;
  } cases[] = {
      {"c:\\a\\.\\b\\..\\c\\", "C:\\a\\c"},
      {"E:/x//y", "E:\\x\\y"},
      {"E:\\..\\..", "E:\\"},
      {"E:name", "E:\\name"},
      {dir.Path() + "/e/a/../b", "E:\\b"},
      {dir.Path() + "/e/../c/work", "C:\\work"},
      {"", std::nullopt},
      {"\\\\server\\share", std::nullopt},
      {"/outside/any/drive", std::nullopt},
      // Relative forms go against the current directory of their drive.
      {"sub\\f.ini", "C:\\work\\sub\\f.ini"},
      {"..\\g.ini", "C:\\g.ini"},
      {"\\top.ini", "C:\\top.ini"},
      {"c:rel.ini", "C:\\work\\rel.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(FullPath(files, c.in), c.out) << c.in;
}

}  // namespace
}  // namespace v2
