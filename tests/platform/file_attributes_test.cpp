#include "platform/file_attributes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace v2 {
namespace {

bool XattrsWork(const std::string& path) {
  if (::lsetxattr(path.c_str(), "user.vellory2test", "1", 1, 0) != 0) return false;
  ::lremovexattr(path.c_str(), "user.vellory2test");
  return true;
}

std::string RawDosAttrib(const std::string& path) {
  char value[128];
  const ssize_t n = ::lgetxattr(path.c_str(), kDosAttribName, value, sizeof value);
  return n < 0 ? std::string("<none>") : std::string(value, static_cast<std::size_t>(n));
}

std::uint32_t Attributes(const std::string& path) {
  std::uint32_t a = 0;
  EXPECT_EQ(GetHostAttributes(path, a), 0) << path;
  return a;
}

TEST(DosAttrib, TextFormSambaReads) {
  DosAttrib a;
  a.bits = 0x22;
  EXPECT_EQ(FormatDosAttrib(a), "0x22");
  a.clearedAt = timespec{1700000000, 5};
  const std::string text = FormatDosAttrib(a);
  EXPECT_EQ(text, std::string("0x22\0v2mtime=1700000000.000000005", 33));
  const auto back = ParseDosAttrib(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->bits, 0x22u);
  ASSERT_TRUE(back->clearedAt);
  EXPECT_EQ(back->clearedAt->tv_sec, 1700000000);
  EXPECT_EQ(back->clearedAt->tv_nsec, 5);
  EXPECT_EQ(ParseDosAttrib("0x2")->bits, 2u);
  EXPECT_FALSE(ParseDosAttrib("0x2")->clearedAt);
  EXPECT_FALSE(ParseDosAttrib("22"));
  EXPECT_FALSE(ParseDosAttrib(std::string("\x05\0\0\0", 4)));  // Samba's binary form: not ours to read
  EXPECT_FALSE(ParseDosAttrib("0x"));
}

TEST(Attributes, RoundTripsOnFilesAndDirectories) {
  test::TempDir dir;
  const std::string file = dir.WriteFile("file.txt", "data");
  const std::string sub = dir.MakeDir("sub");
  if (!XattrsWork(file)) GTEST_SKIP() << "no user xattrs here";

  EXPECT_EQ(Attributes(file), kAttrArchive);  // nothing stored: a file is archive
  EXPECT_EQ(Attributes(sub), kAttrDirectory);
  const std::uint32_t cases[] = {
      kAttrArchive,
      kAttrReadOnly | kAttrArchive,
      kAttrHidden | kAttrSystem,
      kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive | kAttrNotIndexed,
      0,
      kAttrTemporary | kAttrArchive,
  };
  for (std::uint32_t want : cases) {
    ASSERT_EQ(SetHostAttributes(file, want | kAttrDirectory | kAttrSparse), 0);  // D, P ignored
    EXPECT_EQ(Attributes(file), want) << std::hex << want;
  }
  // Back to plain archive: nothing left stored, so other tools see a plain file.
  ASSERT_EQ(SetHostAttributes(file, kAttrArchive), 0);
  EXPECT_EQ(RawDosAttrib(file), "<none>");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);

  ASSERT_EQ(SetHostAttributes(sub, kAttrDirectory | kAttrHidden | kAttrArchive | kAttrReadOnly), 0);
  // R is never set on a directory: it would stop files being created in it.
  EXPECT_EQ(Attributes(sub), kAttrDirectory | kAttrHidden | kAttrArchive);
  EXPECT_EQ(RawDosAttrib(sub), "0x32");
}

TEST(Attributes, ArchiveComesBackWhenTheFileChanges) {
  test::TempDir dir;
  const std::string file = dir.WriteFile("file.txt", "v1");
  if (!XattrsWork(file)) GTEST_SKIP() << "no user xattrs here";
  ASSERT_EQ(SetHostAttributes(file, 0), 0);
  EXPECT_EQ(Attributes(file), 0u);
  // Rewritten with a new mtime: archive again, as Windows would set it.
  const struct timeval later[2] = {{1800000000, 0}, {1800000000, 0}};
  dir.WriteFile("file.txt", "v2");
  ASSERT_EQ(::utimes(file.c_str(), later), 0);
  EXPECT_EQ(Attributes(file), kAttrArchive);
  // Clearing again records the new mtime.
  ASSERT_EQ(SetHostAttributes(file, kAttrHidden), 0);
  EXPECT_EQ(Attributes(file), kAttrHidden);
}

TEST(Attributes, DerivedBits) {
  test::TempDir dir;
  const std::string hidden = dir.WriteFile(".profile", "x");
  EXPECT_EQ(Attributes(hidden), kAttrHidden | kAttrArchive);
  // A dot-name stays hidden: asking for less cannot change its nature.
  ASSERT_EQ(SetHostAttributes(hidden, kAttrArchive), 0);
  EXPECT_EQ(Attributes(hidden), kAttrHidden | kAttrArchive);

  const std::string sparse = dir.Path() + "/sparse";
  {
    const int fd = ::open(sparse.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 1 << 24), 0);
    ::close(fd);
  }
  EXPECT_EQ(Attributes(sparse), kAttrSparse | kAttrArchive);

  FileFacts facts;
  facts.mode = S_IFCHR | 0666;
  EXPECT_EQ(DerivedAttributes(facts, "null"), kAttrSystem);
  facts.mode = S_IFREG | 0444;
  facts.size = 100;
  facts.blocks = 0;  // small files may live inline: not sparse
  EXPECT_EQ(DerivedAttributes(facts, "x"), kAttrReadOnly);
  std::uint32_t unused = 0;
  EXPECT_EQ(GetHostAttributes(dir.Path() + "/missing", unused), ENOENT);
}

}  // namespace
}  // namespace v2
