/*
 * Tests the host file helpers used for settings, logs and copies, plus encoding repair and path
 * resolution. TextLines splits text into lines of bounded length without cutting characters.
 * Reading, writing, appending and piecewise reading share one rule: anything not a regular file is
 * refused with kTextFileNotRegular, without waiting on a FIFO and without leaving stale output,
 * while other failures come back as errno values. Writing converts line ends and keeps the file's
 * mode and links; appending can start afresh and sets a new file's mode exactly. FullPath turns
 * Windows-style and host paths into canonical drive paths.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/full_path.h"
#include "platform/utf8_repair.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace v2 {
namespace {

// Collects every piece the reader yields, each at most maxChars long.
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
  // A final line break adds no empty line after it, but an empty line between two breaks is kept.
  EXPECT_EQ(Lines("a\n\n", 5), (L{"a", ""}));
  // A line of exactly maxChars stays whole; one character more splits into a full piece and the
  // rest.
  EXPECT_EQ(Lines("abcde\r\nabcdef\n", 5), (L{"abcde", "abcde", "f"}));
  // Which lines are pieces of a longer one.
  TextLines reader("abcdefghijkl\nab", 5);
  std::vector<bool> continues;
  for (std::string_view line; reader.Next(line);) continues.push_back(reader.Continues());
  // abcdefghijkl splits into abcde, fghij and kl; the first two continue, kl ends its line, and ab
  // is a line of its own.
  EXPECT_EQ(continues, (std::vector<bool>{true, true, false, false}));
  // A piece never ends inside a character.
  EXPECT_EQ(Lines("\xC3\xA9\xC3\xA9\xC3\xA9", 2), (L{"\xC3\xA9\xC3\xA9", "\xC3\xA9"}));
}

TEST(TextFile, WriteStoresCrLfAndReplacesWhole) {
  test::TempDir dir;
  const std::string path = dir.Path() + "/f.txt";
  ASSERT_EQ(WriteTextFile(path, "a\nb\n"), 0);
  EXPECT_EQ(test::TempDir::ReadFile(path), "a\r\nb\r\n");
  // The mode is changed before the rewrite, so the check below shows the rewrite keeps it.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(WriteTextFile(path, "c"), 0);
  std::string text;
  ASSERT_EQ(ReadWholeFile(path, text), 0);
  // Reading back only c shows the old content was replaced, not added to.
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
  // A missing parent directory is reported as ENOENT, not created.
  EXPECT_EQ(WriteTextFile(dir.Path() + "/no/dir/f.txt", "x"), ENOENT);
  EXPECT_EQ(WriteTextFile(dir.Path(), "x"), EISDIR);
}

TEST(TextFile, ReadRefusesWhatIsNotARegularFileAtOnce) {
  test::TempDir dir;
  const test::Fifo fifo(dir.Path() + "/fifo.ini");
  const std::string zeroLink = dir.Path() + "/zero.ini";
  ASSERT_EQ(::symlink("/dev/zero", zeroLink.c_str()), 0);
  const std::string fifoLink = dir.Path() + "/fifo-link.ini";
  ASSERT_EQ(::symlink(fifo.Path().c_str(), fifoLink.c_str()), 0);
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {fifo.Path(), kTextFileNotRegular}, {fifoLink, kTextFileNotRegular},
      {zeroLink, kTextFileNotRegular},  // endless: would fill the memory
      {"/dev/null", kTextFileNotRegular}, {dir.Path(), EISDIR},
      {dir.Path() + "/none", ENOENT},
  };
  // text is preset so each refusal must also clear the output.
  for (const auto& c : cases) {
    std::string text = "stale";
    EXPECT_EQ(ReadWholeFile(c.path, text), c.error) << c.path;
    EXPECT_EQ(text, "") << c.path;
  }
  EXPECT_FALSE(fifo.Released()) << "a reader waited on the FIFO";
}

TEST(TextFile, ReadTakesAFileUpToTheLimitAndRefusesOneByteMore) {
  test::TempDir dir;
  const std::string path = dir.Path() + "/big.txt";
  // Sparse: no disk is used, yet the size is real.
  test::MakeSparseFile(path, kMaxTextFileBytes);
  std::string text;
  ASSERT_EQ(ReadWholeFile(path, text), 0);
  EXPECT_EQ(text.size(), kMaxTextFileBytes);
  // The limit is inclusive: exactly kMaxTextFileBytes is read whole, one byte more is refused and
  // leaves text empty.
  test::MakeSparseFile(path, kMaxTextFileBytes + 1);
  EXPECT_EQ(ReadWholeFile(path, text), kTextFileTooLarge);
  EXPECT_EQ(text, "");
}

TEST(TextFile, WriteNeverReplacesAFifo) {
  test::TempDir dir;
  const test::Fifo fifo(dir.Path() + "/fifo.ini");
  const std::string link = dir.Path() + "/link.ini";
  ASSERT_EQ(::symlink(fifo.Path().c_str(), link.c_str()), 0);
  for (const std::string& path : {fifo.Path(), link}) {
    // Both the FIFO and a link to it are refused, and the stat afterwards shows nothing replaced
    // the FIFO with a regular file.
    EXPECT_EQ(WriteTextFile(path, "x\n"), kTextFileNotRegular) << path;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << path;
  }
}

TEST(TextFile, AppendFileAddsOrStartsAfreshAndRefusesAFifo) {
  test::TempDir dir;
  const std::string path = dir.Path() + "/log.csv";
  // fresh set to true truncates: after a, b, then fresh c, then d, only c and d remain, and d gets
  // no line end, so Write stores the bytes as given.
  for (const auto& [fresh, bytes] : {std::pair{false, "a\r\n"}, {false, "b\r\n"}, {true, "c\r\n"}, {false, "d"}}) {
    AppendFile file;
    ASSERT_EQ(file.Open(path, fresh, 0644), 0);
    ASSERT_EQ(file.Write(bytes), 0);
    ASSERT_EQ(file.Close(), 0);
  }
  EXPECT_EQ(test::TempDir::ReadFile(path), "c\r\nd");

  const test::Fifo fifo(dir.Path() + "/fifo.csv");
  AppendFile file;
  // Whatever a write open of a FIFO with no reader does on its own, the result must be
  // kTextFileNotRegular.
  EXPECT_EQ(file.Open(fifo.Path(), false, 0644), kTextFileNotRegular) << "no reader";
  {
    // With a reader there the open succeeds, and the type refuses it.
    const int reader = ::open(fifo.Path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(file.Open(fifo.Path(), true, 0644), kTextFileNotRegular);
    ::close(reader);
  }
  // A refused Open leaves no file behind, so Write then fails with EBADF.
  EXPECT_EQ(file.Write("x"), EBADF);
  EXPECT_EQ(file.Open(dir.Path(), false, 0644), EISDIR);
  EXPECT_FALSE(fifo.Released());
}

TEST(TextFile, AFileMadeHereGetsItsModeWhateverTheUmask) {
  test::TempDir dir;
  const auto modeOf = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  // umask returns the old mask so it can be restored at the end; the mask is process-wide.
  const mode_t saved = ::umask(0);
  for (const mode_t umask : {0000, 0022, 0077}) {
    ::umask(umask);
    for (const int mode : {0600, 0644}) {
      const std::string path = dir.Path() + "/made-" + std::to_string(umask) + "-" + std::to_string(mode);
      AppendFile file;
      ASSERT_EQ(file.Open(path, false, mode), 0);
      EXPECT_EQ(file.Close(), 0);
      // The mode must equal the one asked for under every umask, so Open cannot let the umask
      // clear bits.
      EXPECT_EQ(modeOf(path), static_cast<mode_t>(mode)) << "umask " << umask;
      // One already there keeps what its owner gave it.
      ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
      // Reopened with fresh set, an existing file keeps 0640 rather than taking the mode passed.
      ASSERT_EQ(file.Open(path, true, mode), 0);
      EXPECT_EQ(modeOf(path), 0640u);
    }
  }
  ::umask(saved);
}

TEST(TextFile, ReaderGivesAFileInPiecesToTheEnd) {
  test::TempDir dir;
  const std::string path = dir.WriteFile("data.bin", "abcdefg");
  FileReader reader;
  ASSERT_EQ(reader.Open(path), 0);
  EXPECT_EQ(reader.Size(), 7u);
  std::string read;
  char piece[3];
  std::size_t got = 0;
  while (reader.Read(piece, sizeof piece, got) == 0 && got != 0) read.append(piece, got);
  EXPECT_EQ(read, "abcdefg");
  EXPECT_EQ(reader.Read(piece, sizeof piece, got), 0);
  EXPECT_EQ(got, 0u);
  reader.Close();
  // After Close, Read reports EBADF.
  EXPECT_EQ(reader.Read(piece, sizeof piece, got), EBADF);
  const test::Fifo fifo(dir.Path() + "/fifo.bin");
  EXPECT_EQ(reader.Open(fifo.Path()), kTextFileNotRegular);
  EXPECT_FALSE(fifo.Released());
}

TEST(TextFile, SizeAndReplacingRename) {
  test::TempDir dir;
  const std::string from = dir.WriteFile("new.part", "12345");
  const std::string to = dir.WriteFile("page.htm", "old");
  std::uint64_t size = 0;
  ASSERT_EQ(HostFileSize(from, size), 0);
  EXPECT_EQ(size, 5u);
  // ReplaceHostFile renames over an existing target; afterwards the source is gone, so both later
  // calls on it give ENOENT.
  EXPECT_EQ(ReplaceHostFile(from, to), 0);
  EXPECT_EQ(test::TempDir::ReadFile(to), "12345");
  EXPECT_EQ(HostFileSize(from, size), ENOENT);
  EXPECT_EQ(ReplaceHostFile(from, to), ENOENT);
}

TEST(Utf8OrLatin1, KeepsValidTextAndMapsStrayBytes) {
  // Valid UTF-8, including a four-byte character, passes through unchanged.
  EXPECT_EQ(Utf8OrLatin1("plain \xC3\xA9 \xF0\x9F\x98\x80"), "plain \xC3\xA9 \xF0\x9F\x98\x80");
  // A byte that starts no valid sequence is taken as Latin-1 and re-encoded as two UTF-8 bytes.
  EXPECT_EQ(Utf8OrLatin1("caf\xE9"), "caf\xC3\xA9");
  // Each byte of an overlong, surrogate or cut-short sequence is mapped on its own, so such
  // sequences are never decoded.
  EXPECT_EQ(Utf8OrLatin1("\xC0\xAF"), "\xC3\x80\xC2\xAF");              // overlong
  EXPECT_EQ(Utf8OrLatin1("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80");  // surrogate
  EXPECT_EQ(Utf8OrLatin1("\xE2\x82"), "\xC3\xA2\xC2\x82");              // cut short
}

TEST(FullPath, WindowsAndHostForms) {
  test::TempDir dir;
  dir.MakeDir("c/work/sub");
  dir.MakeDir("e");
  const DriveTable drives = *DriveTable::Parse("C=" + dir.Path() + "/c;E=" + dir.Path() + "/e");
  char saved[4096];
  ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(::chdir((dir.Path() + "/c/work").c_str()), 0);
  // The working directory is C's work folder only while DriveFiles is built; the relative cases
  // below show it is captured then.
  const DriveFiles files(drives);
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
  // Dot segments resolve and cannot climb above a drive root; host paths under a root map to that
  // drive; empty, UNC and uncovered paths give nullopt; a drive letter without a backslash is
  // relative to that drive's current directory, and a leading backslash to the current drive's
  // root.
  for (const auto& c : cases) EXPECT_EQ(FullPath(files, c.in), c.out) << c.in;
}

}  // namespace
}  // namespace v2
