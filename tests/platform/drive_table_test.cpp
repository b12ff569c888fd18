/*
 * Tests DriveTable: parsing a letter=root map, translating Windows paths to host paths and back,
 * keeping .. inside a drive's root and rejecting malformed maps. It also reads the map file from a
 * program folder only when the environment variable gives no table, edits map text one entry at a
 * time and refuses map lines with control characters. A final test checks FileExists through
 * DriveFiles on a one-drive table.
 */
#include "platform/drive_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/drive_files.h"
#include "platform/text_file.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace v2 {
namespace {

TEST(DriveTable, ParseAndTranslate) {
  // Entries split on ; or , with blanks around them allowed. Letters ignore case, and a trailing
  // slash on a root is dropped.
  auto table = DriveTable::Parse("C=/srv/data; e=/mnt/backup/");
  ASSERT_TRUE(table);
  EXPECT_EQ(*table->Root('c'), "/srv/data");
  EXPECT_EQ(*table->Root('E'), "/mnt/backup");
  EXPECT_EQ(table->Root('D'), nullptr);

  EXPECT_EQ(table->ToHost("C:\\Data\\Mail"), "/srv/data/Data/Mail");
  // A drive root alone maps to the root folder, with no trailing slash.
  EXPECT_EQ(table->ToHost("e:\\"), "/mnt/backup");
  EXPECT_EQ(table->ToHost("E:\\Dir\\"), "/mnt/backup/Dir");
  EXPECT_FALSE(table->ToHost("D:\\x"));
  EXPECT_FALSE(table->ToHost("relative\\x"));

  // Host to Windows matches whole components only, so /srv/database is not under /srv/data, while
  // the root itself maps to C:\.
  EXPECT_EQ(table->ToWindows("/mnt/backup/a/b"), "E:\\a\\b");
  EXPECT_EQ(table->ToWindows("/srv/data"), "C:\\");
  EXPECT_FALSE(table->ToWindows("/srv/database"));
}

TEST(DriveTable, LongestRootWins) {
  // With C at / every host path has some drive, so the longest matching root wins: /mnt/e/x goes
  // to E, while /mnt/ex, not below /mnt/e, falls back to C.
  auto table = DriveTable::Parse("C=/,E=/mnt/e");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->ToWindows("/mnt/e/x"), "E:\\x");
  EXPECT_EQ(table->ToWindows("/mnt/ex"), "C:\\mnt\\ex");
  EXPECT_EQ(table->ToHost("C:\\etc"), "/etc");
}

TEST(DriveTable, DotsNeverLeaveTheDriveRoot) {
  const auto table = DriveTable::Parse("C=/,E=/mnt/e");
  ASSERT_TRUE(table);
  // Each .. applies within the drive and never climbs above its root; repeated and trailing
  // separators collapse.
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
  // With no drive at /, a path outside every root has no letter and yields NUL.
  EXPECT_EQ(DriveTable::Parse("E=/mnt/e")->LetterOf("/usr"), '\0');
}

TEST(DriveTable, MalformedMapsRejected) {
  // Each fails for a different reason (no =, a two-character letter, a digit, a relative root, an
  // empty root), and each fills in an error message.
  for (const char* bad : {"C", "CC=/x", "1=/x", "C=relative", "C="}) {
    std::string error;
    EXPECT_FALSE(DriveTable::Parse(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

// VELLORY2_DRIVES unset for the test, as it was after it.
class DriveMapFileTest : public ::testing::Test {
 protected:
  // Saves any value set outside the test and unsets it, so the map file decides; TearDown puts the
  // saved value back.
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
  // A FIFO stands where the map file should be. Opening it for reading would block, so the
  // Released check below shows that nothing waited on it.
  const test::Fifo fifo(MapPath());
  const std::string refusal = MapPath() + " is no drive map (not a regular file): mend it or remove it";
  EXPECT_EQ(DriveTable::EnvironmentError(dir_.Path()), refusal);
  // A map that cannot be read leaves a fallback table holding only C at /, and the refusal is kept
  // as the table's one problem.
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
  // Sparse files reach the size limit without writing any data. A file of exactly
  // kMaxTextFileBytes passes, and one byte more is refused.
  test::MakeSparseFile(MapPath(), kMaxTextFileBytes);
  EXPECT_EQ(DriveTable::EnvironmentError(dir_.Path()), "");
  test::MakeSparseFile(MapPath(), kMaxTextFileBytes + 1);
  EXPECT_EQ(DriveTable::EnvironmentError(dir_.Path()),
            MapPath() + " is no drive map (over 64 MB): mend it or remove it");
  ASSERT_EQ(::unlink(MapPath().c_str()), 0);
  // A directory in the map's place is refused, with the EISDIR message in the text.
  ASSERT_EQ(::mkdir(MapPath().c_str(), 0700), 0);
  EXPECT_EQ(DriveTable::EnvironmentError(dir_.Path()),
            MapPath() + " is no drive map (" + std::strerror(EISDIR) + "): mend it or remove it");
}

TEST(DriveTable, MapEntryReplacedOrRemovedOthersKept) {
  // The map mixes CRLF and LF endings and holds a comment, two lines for F in different letter
  // case and spacing, and an empty G root.
  const std::string map = "; my drives\r\nE=/media/me/Backup\r\nf = /srv/old\r\nF=/srv/older\nG=\n";
  struct Case {
    char letter;
    const char* root;
    const char* expected;
  };
  // Setting a letter drops every line for it and appends one new line at the end, while an empty
  // root only removes lines. Every case turns all line endings into LF, even the Z case, which
  // changes nothing else.
  const Case cases[] = {
      {'f', "/mnt/nas", "; my drives\nE=/media/me/Backup\nG=\nF=/mnt/nas\n"},
      {'E', "", "; my drives\nf = /srv/old\nF=/srv/older\nG=\n"},
      {'H', "/a b/c", "; my drives\nE=/media/me/Backup\nf = /srv/old\nF=/srv/older\nG=\nH=/a b/c\n"},
      {'Z', "", "; my drives\nE=/media/me/Backup\nf = /srv/old\nF=/srv/older\nG=\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DriveTable::MapWithEntry(map, c.letter, c.root), c.expected) << c.letter;
  // MapLetters lists each letter with an entry once, in uppercase, G included despite its empty
  // root. A section header, a two-letter key and a line with no letter give none.
  EXPECT_EQ(DriveTable::MapLetters(map), "EFG");
  EXPECT_EQ(DriveTable::MapLetters("[Drives]\nEE=/x\n=/y\n"), "");
  // What is written reads back as the same table.
  const DriveTable table = DriveTable::Discover({}, DriveTable::MapWithEntry(map, 'H', "/a b/c"));
  EXPECT_EQ(*table.Root('H'), "/a b/c");
  EXPECT_EQ(*table.Root('F'), "/srv/older");
  EXPECT_EQ(table.Root('G'), nullptr);
}

TEST(DriveTable, MapLinesWithControlCharactersAreRefusedAndKeepTheirLetter) {
  // A NUL ends the root where the system reads it, so "E=/tmp\0\0\0" would
  // make every path below E name /tmp itself: a walk there never ends.
  const std::string nul("E=/tmp\0\0\0", 9);
  // Each bad line sits third in the map, between valid D and F lines. The problem names its line,
  // shows control bytes in hex and counts the column from 1.
  const struct {
    const char* name;
    std::string line;
    const char* problem;
    char volumeLetter;  // the letter a mounted volume gets: E when the line names none
  } cases[] = {
      {"NULs after the root", nul, "line 3 \"E=/tmp\\x00\\x00\\x00\": control character at column 7, ignored", 'G'},
      {"escape in the root", "E=/tm\x1b[2Jp", "line 3 \"E=/tm\\x1B[2Jp\": control character at column 6, ignored", 'G'},
      {"DEL", "E=/tmp\x7f", "line 3 \"E=/tmp\\x7F\": control character at column 7, ignored", 'G'},
      {"before the letter", "E\x01=/tmp", "line 3 \"E\\x01=/tmp\": control character at column 2, ignored", 'E'},
      {"in a comment", "; a\x02 comment", "line 3 \"; a\\x02 comment\": control character at column 4, ignored", 'E'},
  };
  for (const auto& c : cases) {
    const std::string map = "; drives\r\nD=/tmp\r\n" + c.line + "\r\nF=/tmp\r\n";
    // A refused line still holds its letter, so the offered volume skips the taken letters and
    // lands on G. When the line names no letter, the volume takes E.
    const DriveTable table = DriveTable::Discover({"/media/me/Stick"}, map);
    EXPECT_EQ(table.Problems(), std::vector<std::string>{c.problem}) << c.name;
    // Whatever the case, E is never marked as coming from the map file.
    EXPECT_EQ(table.Origin('E') == DriveOrigin::kMapFile, false) << c.name;
    EXPECT_EQ(*table.Root('F'), "/tmp") << c.name;
    const std::string* volume = table.Root(c.volumeLetter);
    ASSERT_NE(volume, nullptr) << c.name;
    EXPECT_EQ(*volume, "/media/me/Stick") << c.name;
  }
  // Tabs are blanks, here as anywhere in the map.
  const DriveTable tabs = DriveTable::Discover({}, "E\t=\t/tmp\t\r\n");
  EXPECT_TRUE(tabs.Problems().empty());
  EXPECT_EQ(*tabs.Root('E'), "/tmp");
  std::string error;
  // Parse refuses the same byte and shows the escape in hex in its error.
  EXPECT_FALSE(DriveTable::Parse("C=/tmp\x1b", &error));
  EXPECT_EQ(error, "Invalid drive map entry: C=/tmp\\x1B");
}

// FileExists strips surrounding quotes and treats a drive root as a directory. An empty path or an
// unmapped drive is reported as missing.
TEST(DriveFiles, FileExists) {
  test::TempDir dir;
  dir.WriteFile("root/file.txt", "x");
  dir.MakeDir("root/sub");
  DriveFiles files(*DriveTable::Parse("C=" + dir.Path() + "/root"));
  EXPECT_EQ(files.FileExists("C:\\file.txt"), PathKind::kFile);
  EXPECT_EQ(files.FileExists("\"C:\\file.txt\""), PathKind::kFile);
  EXPECT_EQ(files.FileExists("C:\\sub"), PathKind::kDirectory);
  EXPECT_EQ(files.FileExists("C:\\"), PathKind::kDirectory);
  EXPECT_EQ(files.FileExists("C:\\missing"), PathKind::kMissing);
  EXPECT_EQ(files.FileExists(""), PathKind::kMissing);
  EXPECT_EQ(files.FileExists("Q:\\file.txt"), PathKind::kMissing);
  EXPECT_TRUE(files.Drives().Present('C'));
  EXPECT_FALSE(files.Drives().Present('Q'));
}

}  // namespace
}  // namespace v2
