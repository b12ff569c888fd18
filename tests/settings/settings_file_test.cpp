/*
 * Exercises SettingsFile, which reads and writes the .ini file through a SectionRegistry of
 * owners, each tied to a bracketed header. Reading goes line by line and hands text to the owner
 * of the active header through ParseCommands. Text that no owner takes is judged and reported, and
 * only [OPTIONS] can end the read early. Writing asks each registered owner for its section in
 * turn and puts the result in place as an owner-read-only file, holding the directory lock while
 * its temporary file exists. FakeOwner records the words it accepts, so a test can see which owner
 * got which piece of a line.
 */
#include "settings/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_lock.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "support/pending_message.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace v2 {
namespace {

// An owner that knows two three-letter words, EXIT (result 1) and BAD (an error).
class FakeOwner : public SectionOwner {
 public:
  // one and two are the two three-letter words this owner accepts; the [HELP] instance takes HLP
  // instead of ONE, so a ONE line that reaches it is not recorded.
  FakeOwner(Reporter& reporter, std::string header, std::string one = "ONE", std::string two = "TWO")
      : reporter_(reporter), header_(std::move(header)), one_(std::move(one)), two_(std::move(two)) {}
  std::string_view HeaderName() const override { return header_; }
  void WriteSection(std::string& out) const override { out += header_ + "\nONE\n\n"; }
  // Follows the contract the reader relies on: accepted words are consumed from pos onward and pos
  // is left at the first text not taken. The return is 3 once any word is taken, 0 when the first
  // word is unknown, 1 on EXIT, and -2 after reporting on BAD.
  int ParseCommands(std::string_view line, std::size_t& pos) override {
    int result = 0;
    for (;;) {
      pos = SkipBlanks(line, pos);
      const std::string_view rest = line.substr(pos);
      if (StartsWithNoCase(rest, one_) || StartsWithNoCase(rest, two_)) {
        // Stores the word as it is written in the file, so the tests can see that headers and
        // words are matched without regard to case.
        seen.emplace_back(rest.substr(0, 3));
        pos += 3;
        // A later unknown word still ends the loop with 3, and pos is left on that word for the
        // reader to judge.
        result = 3;
      } else if (StartsWithNoCase(rest, "EXIT")) {
        pos += 4;
        return 1;
      } else if (StartsWithNoCase(rest, "BAD")) {
        reporter_.Report(0, "bad word");
        return -2;
      } else {
        return result;
      }
    }
  }
  std::vector<std::string> seen;

 private:
  Reporter& reporter_;
  std::string header_, one_, two_;
};

class SettingsFileTest : public test::PendingMessageTest {
 protected:
  SettingsFileTest()
      : options(reporter, "[OPTIONS]"), datetime(reporter, "[DATETIME]"), help(reporter, "[HELP]", "HLP", "TWO") {
    registry.Register(SectionSlot::Options, &options);
    registry.Register(SectionSlot::DateTime, &datetime);
    registry.Register(SectionSlot::Help, &help);
  }
  // Each call overwrites the same Vellory2.ini in the temporary directory and returns its full
  // path.
  std::string Write(const std::string& text) { return dir.WriteFile("Vellory2.ini", text); }

  test::TempDir dir;
  FakeOwner options, datetime, help;
  SectionRegistry registry;
};

TEST_F(SettingsFileTest, WritesHeaderAndSectionsInOrderReadOnlyWithCrLf) {
  SettingsFile file(reporter, registry, dir.Path() + "/Vellory2.ini");
  // WriteSettings returns 1 when the file was written and 0 when it failed, as the failure tests
  // below show.
  ASSERT_EQ(file.WriteSettings(), 1);
  const std::string text = test::TempDir::ReadFile(file.Path());
  // Owners write their sections with plain \n, and every line end in the file comes out as \r\n. A
  // comment line and a blank line come first, then the sections in the order Options, DateTime,
  // Help.
  EXPECT_EQ(text,
            "// Vellory2.exe Personal Data Source Files to Backup V2-98 for Linux 4/7/2030 INI file by "
            "the Vellory2 developers\r\n\r\n"
            "[OPTIONS]\r\nONE\r\n\r\n[DATETIME]\r\nONE\r\n\r\n[HELP]\r\nONE\r\n\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.Path().c_str(), &st), 0);
  // No write bit for user, group or others is left on the file.
  EXPECT_EQ(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u);

  // A second write goes through the read-only protection.
  EXPECT_EQ(file.WriteSettings(), 1);
  EXPECT_FALSE(reporter.Pending());
}

TEST_F(SettingsFileTest, OnlyTheOwnerMayReadItWhateverTheUmask) {
  // The file keeps the reset program's keys, often a login and a password.
  const std::string path = Write("old\n");
  ::chmod(path.c_str(), 0644);
  // With a umask of 0 a newly created file would keep whatever mode it was created with, so 0400
  // at the end shows that the writer sets the mode itself. The old file's 0644 is not carried over
  // either.
  const mode_t old = ::umask(0);
  SettingsFile file(reporter, registry, path);
  const int written = file.WriteSettings();
  ::umask(old);
  ASSERT_EQ(written, 1);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0400u);
}

// Checks three reading rules: a line before any header reaches no owner and is not reported,
// commands may follow a header on the same line, and a header matches whatever its case.
TEST_F(SettingsFileTest, ReadsEachLineToTheActiveSection) {
  SettingsFile file(reporter, registry,
                    Write("ONE before any header\n"
                          "[OPTIONS]\r\n"
                          "  one two\n"
                          "[DATETIME] TWO\n"
                          "ONE\n"
                          "[HELP]\n"
                          "TWO\n"
                          "[options]\n"
                          "ONE HLP\n"));
  EXPECT_EQ(file.ReadSettings(), SettingsFile::ReadResult::kRead);
  // The final ONE comes from "ONE HLP" after [options]: [OPTIONS] takes ONE, and the HLP it does
  // not know goes on to [HELP], which is still active.
  EXPECT_EQ(options.seen, (std::vector<std::string>{"one", "two", "ONE"}));
  EXPECT_EQ(datetime.seen, (std::vector<std::string>{"TWO", "ONE"}));
  // [OPTIONS] after [HELP] leaves [HELP] active too.
  EXPECT_EQ(help.seen, (std::vector<std::string>{"TWO", "HLP"}));
  EXPECT_FALSE(reporter.Pending());
}

TEST_F(SettingsFileTest, UnknownHeaderAndTextReported) {
  SettingsFile file(reporter, registry, Write("[FOO]\nONE\n[OPTIONS]\nONE xyz\nab\nONE //comment\nONE a/bc\n"));
  // One failing line makes the whole read kLinesFailed, but reading does not stop there, as the
  // three ONEs recorded from later lines show.
  EXPECT_EQ(file.ReadSettings(), SettingsFile::ReadResult::kLinesFailed);
  // The first report wins; later ones do not replace its text.
  EXPECT_EQ(reporter.Text(), "Invalid command for header [FOO]: [FOO]");
  // The ONE under [FOO] reaches nobody.
  EXPECT_EQ(options.seen, (std::vector<std::string>{"ONE", "ONE", "ONE"}));
}

// The table shows when leftover text counts as an error: text of at least three characters with no
// '/' among its first three is reported. "ab", "//x", "a/b" and "ab/" pass silently, while "abc/"
// has its slash only in fourth place and is reported.
TEST_F(SettingsFileTest, EachUnrecognisedTextReportedWithItsHeader) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"xyz", "Invalid command for header [OPTIONS]: xyz"},
      {"ONE xyz", "Invalid command for header [OPTIONS]: xyz"},
      {"ab", ""},
      {"ONE //x", ""},
      {"ONE a/b", ""},
      {"ONE ab/", ""},
      {"ONE abc/", "Invalid command for header [OPTIONS]: abc/"},
  };
  for (const auto& c : cases) {
    reporter.Discard();
    SettingsFile file(reporter, registry, Write(std::string("[OPTIONS]\n") + c.line + "\n"));
    const SettingsFile::ReadResult result = file.ReadSettings();
    EXPECT_EQ(reporter.Text(), c.message) << c.line;
    // A report and a kLinesFailed result always come together for each line of the table.
    EXPECT_EQ(result == SettingsFile::ReadResult::kLinesFailed, *c.message != '\0') << c.line;
  }
}

TEST_F(SettingsFileTest, ExitUnderOptionsStopsReading) {
  // EXIT under [OPTIONS] ends reading at once: TWO later on the same line and the whole [DATETIME]
  // section are never passed to an owner.
  SettingsFile file(reporter, registry, Write("[OPTIONS]\nONE EXIT TWO\n[DATETIME]\nONE\n"));
  EXPECT_EQ(file.ReadSettings(), SettingsFile::ReadResult::kExit);
  EXPECT_EQ(options.seen, (std::vector<std::string>{"ONE"}));
  EXPECT_TRUE(datetime.seen.empty());
}

TEST_F(SettingsFileTest, ExitUnderAnotherSectionIsNotAnExit) {
  // The owner returns 1 here as well, but outside [OPTIONS] that does not stop the read and counts
  // as no failure, so the following ONE is still parsed.
  SettingsFile file(reporter, registry, Write("[DATETIME]\nEXIT\nONE\n"));
  EXPECT_EQ(file.ReadSettings(), SettingsFile::ReadResult::kRead);
  EXPECT_EQ(datetime.seen, (std::vector<std::string>{"ONE"}));
}

TEST_F(SettingsFileTest, OwnerErrorMakesResultNegativeAndReadingGoesOn) {
  // A negative return from an owner fails the read. The text of BAD's own report is the one kept,
  // and the next line is still parsed.
  SettingsFile file(reporter, registry, Write("[OPTIONS]\nBAD\nONE\n"));
  EXPECT_EQ(file.ReadSettings(), SettingsFile::ReadResult::kLinesFailed);
  EXPECT_EQ(reporter.Text(), "bad word");
  EXPECT_EQ(options.seen, (std::vector<std::string>{"ONE"}));
}

TEST_F(SettingsFileTest, MissingFileReported) {
  SettingsFile file(reporter, registry, dir.Path() + "/none.ini");
  EXPECT_EQ(file.ReadSettings(), SettingsFile::ReadResult::kUnreadable);
  // The message carries the full path that was given to the constructor.
  EXPECT_EQ(reporter.Text(), "Failed to Open Control File: " + dir.Path() + "/none.ini");
}

TEST_F(SettingsFileTest, FailedWriteReported) {
  // A directory in the file's place cannot be replaced, even by root.
  const std::string path = dir.MakeDir("Vellory2.ini");
  SettingsFile file(reporter, registry, path);
  // Failure gives 0 and a report that names the path.
  EXPECT_EQ(file.WriteSettings(), 0);
  EXPECT_EQ(reporter.Text(), "Failed to Write Control File: " + path);
}

TEST_F(SettingsFileTest, AFifoDeviceOrHugeFileIsRefusedByName) {
  // Each of the three is refused before its contents are read. Opening a FIFO for reading would
  // block, /dev/zero reached through the link never ends, and the sparse file is one byte over the
  // limit without taking up disk space.
  const test::Fifo fifo(dir.Path() + "/fifo.ini");
  const std::string zero = dir.Path() + "/zero.ini";
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  const std::string huge = dir.Path() + "/huge.ini";
  // kMaxTextFileBytes is the limit that the message states as 64 MB.
  test::MakeSparseFile(huge, kMaxTextFileBytes + 1);
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {fifo.Path(), "Not a Regular File: \"" + fifo.Path() + "\""},
      {zero, "Not a Regular File: \"" + zero + "\""},
      {huge, "File Too Large (over 64 MB): \"" + huge + "\""},
  };
  for (const auto& c : cases) {
    reporter.Discard();
    SettingsFile file(reporter, registry, c.path);
    EXPECT_EQ(file.ReadSettings(), SettingsFile::ReadResult::kUnreadable) << c.path;
    EXPECT_EQ(reporter.Text(), c.message);
  }
  // The failure text treats a released FIFO as a sign that a reader waited on it, so false shows
  // the refusal came before any open for reading.
  EXPECT_FALSE(fifo.Released()) << "the reader waited on the FIFO";
}

TEST_F(SettingsFileTest, AFifoInTheFilesPlaceIsNotReplaced) {
  const test::Fifo fifo(dir.Path() + "/Vellory2.ini");
  SettingsFile file(reporter, registry, fifo.Path());
  // Writing refuses the FIFO as well, and lstat afterwards shows that the FIFO itself still stands
  // at the path and has not been swapped for a regular file.
  EXPECT_EQ(file.WriteSettings(), 0);
  EXPECT_EQ(reporter.Text(), "Not a Regular File: \"" + fifo.Path() + "\"");
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(SettingsFileTest, LongLinesReadInPieces) {
  // 8195 characters make one piece; the rest of the line is a line of its own.
  std::string longLine(8195, 'x');
  // Only the start of the x piece is checked in the report. The ONE that follows it on the same
  // physical line still reaches [OPTIONS], so the tail of an over-long line is read rather than
  // dropped.
  SettingsFile file(reporter, registry, Write("[OPTIONS]\n" + longLine + "ONE\n"));
  file.ReadSettings();
  EXPECT_EQ(options.seen, (std::vector<std::string>{"ONE"}));
  EXPECT_EQ(reporter.Text().substr(0, 40), "Invalid command for header [OPTIONS]: xx");
}

// Left by a killed write: removed at the next start, and only that.
TEST_F(SettingsFileTest, LeftoverTemporaryFilesRemovedAndNothingElse) {
  namespace fs = std::filesystem;
  const std::string settings = Write("[OPTIONS]\n");
  // A leftover is the exact settings file name, then ".v2tmp-", then six letters or digits as in
  // these three names. Each name in others misses that form in one way: a length of five or seven,
  // a '_' or '.' in last place, a different case or prefix of the name, another separator, or a
  // subdirectory.
  const std::vector<std::string> leftovers = {"Vellory2.ini.v2tmp-Ab12Cd", "Vellory2.ini.v2tmp-zzzzzz",
                                              "Vellory2.ini.v2tmp-000000"};
  const std::vector<std::string> others = {"Vellory2.ini.v2tmp-Ab12C",   "Vellory2.ini.v2tmp-Ab12Cde",
                                           "Vellory2.ini.v2tmp-Ab12C_",  "Vellory2.ini.v2tmp-Ab12C.",
                                           "Vellory2.ini.v2tmp-",        "vellory2.ini.v2tmp-Ab12Cd",
                                           "xVellory2.ini.v2tmp-Ab12Cd", "Other.ini.v2tmp-Ab12Cd",
                                           "Vellory2.ini.v2tmp~Ab12Cd",  "sub/Vellory2.ini.v2tmp-Ab12Cd"};
  for (const std::string& name : leftovers) dir.WriteFile(name, "half");
  for (const std::string& name : others) dir.WriteFile(name, "keep");
  // Named like a leftover, but no file of ours: a directory and a link.
  dir.MakeDir("Vellory2.ini.v2tmp-Dir123");
  const std::string target = dir.WriteFile("target.txt", "mine");
  fs::create_symlink(target, dir.Path() + "/Vellory2.ini.v2tmp-Lnk123");

  SettingsFile file(reporter, registry, settings);
  // A single call removes every matching leftover in the settings file's directory.
  file.RemoveLeftovers();
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(dir.Path() + "/" + name)) << name;
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(dir.Path() + "/" + name)) << name;
  // Only regular files are removed: the directory and the symbolic link that match the pattern
  // stay.
  EXPECT_TRUE(fs::is_directory(dir.Path() + "/Vellory2.ini.v2tmp-Dir123"));
  EXPECT_TRUE(fs::is_symlink(dir.Path() + "/Vellory2.ini.v2tmp-Lnk123"));
  // The link's target keeps its content, so the removal did not act through the link.
  EXPECT_EQ(test::TempDir::ReadFile(target), "mine");
  // The settings file itself is never touched by the clean-up.
  EXPECT_EQ(test::TempDir::ReadFile(settings), "[OPTIONS]\n");
  EXPECT_FALSE(reporter.Pending());
}

// A temporary file of a write under way in another program is no leftover:
// a write holds the directory's lock, and the clean-up leaves it alone then.
TEST_F(SettingsFileTest, CleanUpLeavesTheTemporaryFileOfAWriteUnderWay) {
  const std::string settings = Write("[OPTIONS]\n");
  const std::string writing = dir.WriteFile("Vellory2.ini.v2tmp-Wr1te0", "being written");
  {
    // The braces bound the lock's lifetime, and the second clean-up below relies on the lock being
    // released when writer goes out of scope.
    FileLock writer;
    ASSERT_EQ(writer.LockDirectory(dir.Path()), 0);
    // This runs on the same thread that holds the lock, so the clean-up must try the lock without
    // waiting for it; otherwise the test would hang here.
    SettingsFile(reporter, registry, settings).RemoveLeftovers();
    EXPECT_EQ(test::TempDir::ReadFile(writing), "being written");
  }
  SettingsFile(reporter, registry, settings).RemoveLeftovers();
  EXPECT_FALSE(std::filesystem::exists(writing));
}

// What the writer holds while its temporary file exists.
class LockProbe : public FakeOwner {
 public:
  // Registered in the LogErrors slot so that its WriteSection runs in the middle of WriteSettings,
  // while the temporary file exists.
  LockProbe(Reporter& reporter, std::string directory)
      : FakeOwner(reporter, "[LOG]"), directory_(std::move(directory)) {}
  void WriteSection(std::string& out) const override {
    FileLock probe;
    // result is mutable because WriteSection is const. It receives EWOULDBLOCK if the writer
    // already holds the directory lock.
    result = probe.LockDirectory(directory_);
    FakeOwner::WriteSection(out);
  }
  mutable int result = -1;

 private:
  std::string directory_;
};

TEST_F(SettingsFileTest, WriteHoldsTheDirectoryLock) {
  LockProbe probe(reporter, dir.Path());
  registry.Register(SectionSlot::LogErrors, &probe);
  SettingsFile file(reporter, registry, dir.Path() + "/Vellory2.ini");
  EXPECT_EQ(file.WriteSettings(), 1);
  EXPECT_EQ(probe.result, EWOULDBLOCK);
  FileLock after;
  // Taking the lock with 0 after WriteSettings shows that the write released it on return.
  EXPECT_EQ(after.LockDirectory(dir.Path()), 0);
}

}  // namespace
}  // namespace v2
