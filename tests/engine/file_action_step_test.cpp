#include "engine/file_action_step.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine_fixture.h"
#include "platform/disk_file_system.h"
#include "platform/file_operations.h"
#include "platform/text.h"
#include "support/faulty_file_system.h"
#include "support/scripted_user_interface.h"

namespace v2::test {
namespace {

constexpr std::uint32_t kShownBits = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// Runs on drives C and E (and G, another letter for C's root) with a
// scripted user who answers the boxes.
class ActionStepTest : public EngineRunTest {
 protected:
  void SetUp() override {
    EngineRunTest::SetUp();
    auto drives = DriveTable::Parse("C=" + tmp_.Path() + "/c;E=" + tmp_.Path() + "/e;G=" + tmp_.Path() + "/c");
    ASSERT_TRUE(drives);
    files_ = std::make_unique<DriveFiles>(std::move(*drives));
    ASSERT_EQ(files_->SetCurrentDirectory("C:\\"), 0);
    engine_ = std::make_unique<DirectoryEngine>(reporter, *files_, ui_, clock_);
    engine_->SetMessageSink([this](const std::string& m) { messages_.push_back(m); });
  }

  std::string Host(const std::string& relative) const { return tmp_.Path() + "/" + relative; }
  std::string Read(const std::string& relative) const { return TempDir::ReadFile(Host(relative)); }
  bool Exists(const std::string& relative) const {
    struct stat st {};
    return ::lstat(Host(relative).c_str(), &st) == 0;
  }
  ino_t Inode(const std::string& relative) const {
    struct stat st {};
    return ::lstat(Host(relative).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  std::uint32_t Attributes(const std::string& windowsPath) const {
    std::uint32_t attributes = 0;
    EXPECT_EQ(FileOperations(*files_).GetAttributes(windowsPath, attributes), 0) << windowsPath;
    return attributes & kShownBits;
  }
  void SetAttributes(const std::string& windowsPath, std::uint32_t attributes) const {
    ASSERT_EQ(FileOperations(*files_).SetAttributes(windowsPath, attributes), 0) << windowsPath;
  }
  // Names of the copy's temporary files left anywhere below a directory.
  std::vector<std::string> TempFiles(const std::string& relative) const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Host(relative)))
      if (entry.path().filename().string().find(".v2~") != std::string::npos) found.push_back(entry.path());
    return found;
  }
  EngineItem& Item(const std::string& name) {
    for (std::size_t i = 0; i < engine_->Items().Size(); ++i)
      if (!engine_->Items()[i].IsHeader() && engine_->Items()[i].entry.name == name) return engine_->Items()[i];
    ADD_FAILURE() << name << " not listed";
    return engine_->Items()[0];
  }
  bool AnyMessage(const std::string& text) const {
    return std::find(messages_.begin(), messages_.end(), text) != messages_.end();
  }

  ScriptedUserInterface ui_;
};

TEST_F(ActionStepTest, CopiesNewAndNewerFilesIntoATargetTreeItCreates) {
  File("c/src/a.txt", "new a", kNoon2024 + 100);
  File("c/src/same.txt", "s");
  File("c/src/sub/deep/b.txt", "bb");
  File("e/bak/a.txt", "old", kNoon2024);
  File("e/bak/same.txt", "s");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/s/rs/nf/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);

  EXPECT_EQ(Read("e/bak/a.txt"), "new a");
  EXPECT_EQ(Read("e/bak/sub/deep/b.txt"), "bb");
  struct stat st {};
  ASSERT_EQ(::stat(Host("e/bak/a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, kNoon2024 + 100);
  EXPECT_TRUE(TempFiles("e").empty());
  const EngineCounters& c = engine_->Counters();
  EXPECT_EQ(c.filesCopied, 2u);
  EXPECT_EQ(c.bytesCopied, 7u);
  EXPECT_EQ(c.directoriesCreated, 2u);
  EXPECT_EQ(engine_->CountsLine().substr(0, 66), "Subdirectories: 3: 2 <DIR> + 2 Files=4 Copied @ 0.00E0 B/S totalin");
  EXPECT_EQ(ui_.LastLine(0), "File 2: 100.00% Copied in 0.00 Sec @ 0B/S");
  EXPECT_EQ(ui_.LastLine(1), "7 of 7 Bytes (100.00%) Copied in 0.00 Sec @ 0B/S");
  EXPECT_EQ(ui_.busyTexts, (std::vector<std::string>{"Working", "Reading", "", "Copying", ""}));
  EXPECT_FALSE(Item("a.txt").Has(kItemSelected)) << "a copied item is unselected";
  EXPECT_TRUE(messages_.empty()) << messages_[0];

  // The operation flags are off: a second step does nothing.
  EXPECT_FALSE(engine_->Options().copy);
  File("c/src/a.txt", "newer", kNoon2024 + 200);
  EXPECT_EQ(engine_->ActionStep(), 0);
  EXPECT_EQ(Read("e/bak/a.txt"), "new a");
}

TEST_F(ActionStepTest, ATargetNameInAnotherCaseIsReplacedUnlessTheSourceHasBothNames) {
  File("c/src/Readme.txt", "one", kNoon2024 + 100);
  File("c/src/README.TXT", "two", kNoon2024 + 100);
  File("c/src/notes.txt", "new notes", kNoon2024 + 100);
  File("e/bak/NOTES.TXT", "old notes", kNoon2024);
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/nf/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  EXPECT_EQ(Read("e/bak/Readme.txt"), "one");
  EXPECT_EQ(Read("e/bak/README.TXT"), "two");
  EXPECT_EQ(Read("e/bak/notes.txt"), "new notes") << "the backup's name follows the source's";
  EXPECT_FALSE(Exists("e/bak/NOTES.TXT"));
}

TEST_F(ActionStepTest, ReadOnlyTargetIsReplacedAndEndsWithTheSourceAttributesPlusArchive) {
  File("c/src/r.txt", "fresh", kNoon2024 + 100);
  SetAttributes("C:\\src\\r.txt", kAttrReadOnly | kAttrHidden);
  File("e/bak/r.txt", "stale", kNoon2024);
  SetAttributes("E:\\bak\\r.txt", kAttrReadOnly | kAttrArchive);
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/nf/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  EXPECT_EQ(Read("e/bak/r.txt"), "fresh");
  EXPECT_EQ(Attributes("E:\\bak\\r.txt"), kAttrReadOnly | kAttrHidden | kAttrArchive);
  EXPECT_EQ(Attributes("C:\\src\\r.txt"), kAttrReadOnly | kAttrHidden) << "the source is left alone without /RA";
}

TEST_F(ActionStepTest, ResetArchiveOnlyAfterASuccessfulCopyAndIgnoreCountsTheFailure) {
  File("c/src/ok.txt", "ok");
  File("c/src/bad.txt", "bad");
  File("e/bak/bad.txt/inside", "a directory in the way");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/ra/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 8);
  EXPECT_EQ(Attributes("C:\\src\\ok.txt"), 0u);
  EXPECT_EQ(Attributes("C:\\src\\bad.txt"), kAttrArchive);
  EXPECT_EQ(Read("e/bak/ok.txt"), "ok");
  EXPECT_EQ(Attributes("E:\\bak\\ok.txt"), kAttrArchive);
  ASSERT_EQ(ui_.asked.size(), 1u);
  EXPECT_EQ(ui_.asked[0].title, "File Copy Failure");
  EXPECT_EQ(ui_.asked[0].text, "File Copy Failure:\r\n\"C:\\src\\bad.txt\"\r\nError: Is a directory");
  EXPECT_EQ(ui_.asked[0].buttons, MessageButtons::AbortRetryIgnore);
  EXPECT_EQ(ui_.asked[0].icon, MessageIcon::Error);
  EXPECT_TRUE(AnyMessage("DIR/File Copy Error: 0 DIRs and 1 Files"));
  EXPECT_EQ(engine_->Counters().filesCopied, 1u);
  EXPECT_TRUE(Item("bad.txt").Has(kItemSelected)) << "a failed item stays selected";
  EXPECT_TRUE(TempFiles("e").empty());
}

TEST_F(ActionStepTest, ASourceThatKeepsChangingWhileCopiedIsAFailureAndTheOldBackupStays) {
  // Large enough to be copied on the run's thread, whose polls the writer
  // below rides on (small files go to workers).
  File("c/src/busy.log", std::string(2 << 20, 'v'));
  File("c/src/calm.txt", "calm");
  File("e/bak/busy.log", "backup of version 0");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/-k"), 0);
  // Someone writes to busy.log all the time: at every poll, those of its
  // copy's progress included.
  ui_.cancelWhen = [&] {
    const int fd = ::open(Host("c/src/busy.log").c_str(), O_WRONLY | O_APPEND);
    EXPECT_EQ(::write(fd, "+", 1), 1);
    ::close(fd);
    return false;
  };
  EXPECT_EQ(engine_->ActionStep(), 8);
  EXPECT_EQ(Read("e/bak/busy.log"), "backup of version 0");
  EXPECT_EQ(Read("e/bak/calm.txt"), "calm");
  EXPECT_TRUE(TempFiles("e").empty());
  ASSERT_EQ(ui_.asked.size(), 1u);
  EXPECT_EQ(ui_.asked[0].text, "File Copy Failure:\r\n\"C:\\src\\busy.log\"\r\nError: File changed while copied");
  EXPECT_EQ(engine_->Counters().filesCopied, 1u);
  EXPECT_TRUE(AnyMessage("DIR/File Copy Error: 0 DIRs and 1 Files"));
  EXPECT_TRUE(Item("busy.log").Has(kItemSelected)) << "a failed item stays selected";
}

// Small files are copied several at once by workers: each failure still
// gets its own box naming its file, in list order, and Retry repeats that
// file alone.
TEST_F(ActionStepTest, CopiesUnderWayAtOnceFailAndRetryOneFileAtATime) {
  for (int i = 0; i < 60; ++i) File("c/src/f" + std::to_string(100 + i) + ".txt", "file " + std::to_string(i));
  File("c/src/large.bin", std::string(3 << 20, 'l'));
  for (int i : {107, 131, 150}) File("e/bak/f" + std::to_string(i) + ".txt/x", "in the way");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/-k"), 0);
  ui_.answers.push_back({MessageResult::Ignore});
  ui_.answers.push_back({MessageResult::Retry, [&] { std::filesystem::remove_all(Host("e/bak/f131.txt")); }});
  ui_.answers.push_back({MessageResult::Ignore});
  EXPECT_EQ(engine_->ActionStep(), 8);
  ASSERT_EQ(ui_.asked.size(), 3u);
  for (auto [box, name] : {std::pair{0, "f107"}, {1, "f131"}, {2, "f150"}})
    EXPECT_NE(ui_.asked[box].text.find("\"C:\\src\\" + std::string(name) + ".txt\""), std::string::npos)
        << ui_.asked[box].text;
  for (int i = 0; i < 60; ++i) {
    const std::string name = "f" + std::to_string(100 + i) + ".txt";
    if (i == 7 || i == 50) {
      EXPECT_TRUE(Item(name).Has(kItemSelected)) << name;
      continue;
    }
    EXPECT_EQ(Read("e/bak/" + name), "file " + std::to_string(i));
  }
  EXPECT_EQ(Read("e/bak/large.bin"), std::string(3 << 20, 'l'));
  EXPECT_EQ(engine_->Counters().filesCopied, 59u);
  EXPECT_TRUE(AnyMessage("DIR/File Copy Error: 0 DIRs and 2 Files"));
  EXPECT_TRUE(TempFiles("e").empty());
}

TEST_F(ActionStepTest, RetryRepeatsAndAbortCancels) {
  File("c/src/a.txt", "a");
  File("c/src/b.txt", "b");
  File("e/bak/a.txt/x", "in the way");
  File("e/bak/b.txt/x", "in the way");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/-k"), 0);
  ui_.answers.push_back({MessageResult::Retry, [&] { std::filesystem::remove_all(Host("e/bak/a.txt")); }});
  ui_.answers.push_back({MessageResult::Abort});
  EXPECT_EQ(engine_->ActionStep(), -1);
  EXPECT_EQ(Read("e/bak/a.txt"), "a");
  EXPECT_EQ(ui_.asked.size(), 2u);
  EXPECT_TRUE(AnyMessage("CANCELLED: C:\\src E:\\bak /fm/cp/-k"));
  EXPECT_TRUE(AnyMessage("DIR/File Copy Error: 0 DIRs and 1 Files"));
}

TEST_F(ActionStepTest, MoveRenamesInPlaceOnlyOnTheSameDriveToANewTarget) {
  struct Case {
    const char* name;
    const char* command;
    const char* target;  // below the temporary directory
    bool targetExists;
    bool sameInode;
  };
  const Case cases[] = {
      {"same drive, new target", "C:\\src C:\\dst /fm/mv/-k", "c/dst/f.txt", false, true},
      {"same drive, old target", "C:\\src C:\\dst /fm/mv/-k", "c/dst/f.txt", true, false},
      {"other drive", "C:\\src E:\\bak /fm/mv/-k", "e/bak/f.txt", false, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Host("c/dst"));
    std::filesystem::remove_all(Host("e/bak"));
    Dir("c/dst");
    Dir("e/bak");
    File("c/src/f.txt", "moving");
    if (c.targetExists) File(c.target, "old");
    const ino_t inode = Inode("c/src/f.txt");
    ASSERT_EQ(Run(c.command), 0) << c.name;
    EXPECT_EQ(engine_->ActionStep(), 0) << c.name;
    EXPECT_FALSE(Exists("c/src/f.txt")) << c.name;
    EXPECT_EQ(Read(c.target), "moving") << c.name;
    EXPECT_EQ(Inode(c.target) == inode, c.sameInode) << c.name;
    EXPECT_TRUE(Item("f.txt").flags & kItemRemoved) << c.name;
    const std::string line = engine_->CountsLine();
    EXPECT_EQ(line.substr(0, line.find(" using ")), "1 File Moved totaling 6") << c.name;
  }
}

TEST_F(ActionStepTest, MoveWithSubdirectoriesRemovesEachSourceDirectoryAfterItsContents) {
  File("c/src/top.txt", "t");
  File("c/src/a/b/f.txt", "f");
  Dir("e/bak");
  Dir("c/src/a/empty");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/mv/s/rs/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  EXPECT_EQ(Read("e/bak/a/b/f.txt"), "f");
  EXPECT_EQ(Read("e/bak/top.txt"), "t");
  EXPECT_TRUE(Exists("e/bak/a/empty"));
  EXPECT_TRUE(Exists("c/src"));
  EXPECT_FALSE(Exists("c/src/a"));
  EXPECT_EQ(engine_->Counters().directoriesRemoved, 3u);
  EXPECT_TRUE(ui_.asked.empty());
}

TEST_F(ActionStepTest, DeletesBackupFilesWithoutASourceFromTheTail) {
  File("c/src/keep.txt");
  File("e/bak/keep.txt");
  File("e/bak/gone.txt", "123");
  File("e/bak/old/a/x.txt", "12345");
  ASSERT_EQ(Run("E:\\bak C:\\src /fm/del/s/rs/nm/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  EXPECT_TRUE(Exists("e/bak/keep.txt"));
  EXPECT_FALSE(Exists("e/bak/gone.txt"));
  EXPECT_FALSE(Exists("e/bak/old"));
  EXPECT_TRUE(Exists("c/src/keep.txt"));
  const std::string line = engine_->CountsLine();
  EXPECT_EQ(line.substr(0, line.find(" using ")), "Subdirectories: 3: 2 <DIR> + 2 Files=4 Deleted totaling 8");
  EXPECT_EQ(ui_.LastLine(1), "File 4 of 4 Deleted");
  EXPECT_EQ(ui_.LastLine(0), "File 2: Deleted");
}

// A source disk unplugged (or a source directory removed) while the backup
// is being read must not make the rest of the backup look extra.
TEST_F(ActionStepTest, ASourceThatVanishesDuringTheScanDeletesNothingBelowIt) {
  for (const char* gone : {"c/src/a", "c/src"}) {
    File("c/src/a/b/f.txt");
    File("e/bak/a/b/f.txt");
    File("e/bak/a/b/c/g.txt");
    messages_.clear();
    // Gone at once (as an unmount is) once E:\bak and its reference C:\src
    // are read, while E:\bak\a is.
    ui_.directoriesStarted = 0;
    ui_.cancelWhen = [&] {
      if (ui_.directoriesStarted == 2 && Exists(gone)) std::filesystem::rename(Host(gone), Host(gone) + ".away");
      return false;
    };
    Run("E:\\bak C:\\src /fm/del/s/rs/nm/-k");
    ui_.cancelWhen = nullptr;
    ASSERT_FALSE(Exists(gone)) << gone;
    engine_->ActionStep();
    EXPECT_TRUE(Exists("e/bak/a/b/f.txt")) << gone;
    EXPECT_TRUE(Exists("e/bak/a/b/c/g.txt")) << gone;
    EXPECT_FALSE(messages_.empty()) << gone;
  }
}

// The delete takes the listed name only: when that file is gone by the time
// the user confirms, a name in another case that was never listed (here a
// system file kept out by /a-s) must not be taken for it.
TEST_F(ActionStepTest, DeleteNeverFallsBackToANameInAnotherCase) {
  File("c/src/k.txt");
  File("e/bak/x.txt", "listed");
  File("e/bak/X.TXT", "never listed");
  SetAttributes("E:\\bak\\X.TXT", kAttrSystem | kAttrArchive);
  ASSERT_EQ(Run("E:\\bak C:\\src /fm/a-s/del/nm/-k"), 0);
  ASSERT_EQ(engine_->Counters().filesListed, 1u);
  ASSERT_EQ(::unlink(Host("e/bak/x.txt").c_str()), 0);
  ui_.answers.push_back({MessageResult::Ignore});
  EXPECT_EQ(engine_->ActionStep(), 4);
  EXPECT_EQ(Read("e/bak/X.TXT"), "never listed");
}

// A backup tree that holds its own source (a drive letter for a folder on
// the backup disk, or the root line "?:\") must not delete that source as
// having no counterpart in itself.
TEST_F(ActionStepTest, DeleteNeverListsTheReferenceTreeInsideTheListedTree) {
  File("c/src/keep.txt", "the only copy");
  File("c/src/sub/deep.txt", "the only copy");
  File("c/old.txt");
  ASSERT_EQ(Run("C:\\ C:\\src /fm/del/s/rs/nm/-k"), 0);
  engine_->ActionStep();
  EXPECT_EQ(Read("c/src/keep.txt"), "the only copy");
  EXPECT_EQ(Read("c/src/sub/deep.txt"), "the only copy");
  EXPECT_FALSE(Exists("c/old.txt")) << "what has no counterpart still goes";
  EXPECT_TRUE(AnyMessage("Reference Directory inside the Source Tree, not listed: \"C:\\src\\\""));
}

// A source file whose backup counterpart is a directory is never copied (the
// comparison takes the directory as its match), so the run must say so
// rather than end as if the file were backed up.
TEST_F(ActionStepTest, ASourceFileFacingABackupDirectoryIsReportedNotSkipped) {
  File("c/src/y", "the only copy");
  File("c/src/y.tmp", "excluded");
  File("e/bak/y/old.txt");
  File("e/bak/y.tmp/old.txt");
  EXPECT_EQ(Run("C:\\src E:\\bak /fm/a-s/cp/s/rs/nf/-k /ey.tmp") & 8, 8);
  EXPECT_EQ(messages_, std::vector<std::string>{"Copy To holds a directory of this name, not copied (remove it or run "
                                                "Delete): \"C:\\src\\y\""});
}

// An entry whose kind changed between source and backup (file, directory,
// symbolic link) is never taken as the source's copy: the copy says where
// and how to mend it and fails, the delete removes the stale entry (never
// what a link points to), and the next copy makes the backup equal the
// source.
TEST_F(ActionStepTest, ABackupEntryOfAnotherKindIsReportedByCopyAndReplacedByDelete) {
  struct Case {
    const char* name;
    const char* source;  // d directory holding a file, f file, l link
    const char* backup;
    const char* kindText;  // the backup's kind, as the copy names it
  };
  const Case cases[] = {
      {"dir_over_link", "d", "l", "symbolic link"}, {"dir_over_file", "d", "f", "file"},
      {"file_over_dir", "f", "d", "directory"},     {"file_over_link", "f", "l", "symbolic link"},
      {"link_over_file", "l", "f", "file"},         {"link_over_dir", "l", "d", "directory"},
  };
  const auto make = [&](const std::string& path, char kind, const std::string& content) {
    if (kind == 'd') File(path + "/inside.txt", content, kNoon2024 + 500);
    if (kind == 'f') File(path, content, kNoon2024 + 500);
    if (kind == 'l') {
      ASSERT_EQ(::symlink("../elsewhere", Host(path).c_str()), 0);
    }
  };
  // What the backup's links point to: a directory that must stay whole.
  File("e/elsewhere/inside.txt", "not the backup's to delete", kNoon2024 + 900);
  File("c/elsewhere/inside.txt", "not the backup's to delete", kNoon2024 + 900);
  Dir("c/src");
  Dir("e/bak");
  for (const Case& c : cases) {
    make("c/src/" + std::string(c.name), c.source[0], "source");
    make("e/bak/" + std::string(c.name), c.backup[0], "stale");
  }
  File("c/src/same.txt", "same");
  File("e/bak/same.txt", "same");

  EXPECT_EQ(Run("C:\\src E:\\bak /fm/a-s/cp/s/rs/nf/-k") & 8, 8);
  std::vector<std::string> expected;
  for (const Case& c : cases)
    expected.push_back(std::string("Copy To holds a ") + c.kindText +
                       " of this name, not copied (remove it or run Delete): \"C:\\src\\" + c.name + "\"");
  std::vector<std::string> got = messages_;
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(engine_->ActionStep() & 8, 8);
  EXPECT_TRUE(ui_.asked.empty()) << ui_.asked[0].text;
  EXPECT_EQ(Read("e/elsewhere/inside.txt"), "not the backup's to delete");

  ASSERT_EQ(Run("E:\\bak C:\\src /fm/a-s/del/s/rs/nm/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  for (const Case& c : cases) EXPECT_FALSE(Exists("e/bak/" + std::string(c.name))) << c.name;
  EXPECT_EQ(Read("e/bak/same.txt"), "same");
  EXPECT_EQ(Read("e/elsewhere/inside.txt"), "not the backup's to delete");

  ASSERT_EQ(Run("C:\\src E:\\bak /fm/a-s/cp/s/rs/nf/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  EXPECT_TRUE(messages_.empty()) << messages_[0];
  for (const Case& c : cases) {
    const std::string name = c.name;
    switch (c.source[0]) {
      case 'd': EXPECT_EQ(Read("e/bak/" + name + "/inside.txt"), "source") << name; break;
      case 'f': EXPECT_EQ(Read("e/bak/" + name), "source") << name; break;
      default: {
        struct stat st {};
        EXPECT_TRUE(::lstat(Host("e/bak/" + name).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << name;
      }
    }
  }
}

// A directory of the source that replaced a symbolic link: the copy never
// reads the backup through the link (here it leads to newer files, which
// would make the copy look done), nor below it.
TEST_F(ActionStepTest, TheCopyNeverReadsTheBackupThroughASymbolicLink) {
  File("c/src/docs/deep/a.txt", "the only copy", kNoon2024);
  File("e/target/deep/a.txt", "something else", kNoon2024 + 900);
  Dir("e/bak");
  ASSERT_EQ(::symlink("../target", Host("e/bak/docs").c_str()), 0);
  EXPECT_EQ(Run("C:\\src E:\\bak /fm/a-s/cp/s/rs/nf/-k") & 8, 8);
  EXPECT_EQ(messages_, std::vector<std::string>{"Copy To holds a symbolic link of this name, not copied (remove it or "
                                                "run Delete): \"C:\\src\\docs\""});
  // Compared only: what lies below the directory has no counterpart.
  ASSERT_EQ(Run("C:\\src E:\\bak /s/rs/nf"), 0);
  EXPECT_EQ(Listed(), "[C:\\src\\*.*] docs [C:\\src\\docs\\*.*] deep [C:\\src\\docs\\deep\\*.*] a.txt");
}

// Real modification times with exactly two seconds' tolerance either way:
// a copy on a two-second file system stays the same file, any larger
// change is copied, whatever the year.
TEST_F(ActionStepTest, ModificationTimesCompareToTheNanosecondWithTwoSecondsTolerance) {
  struct Case {
    const char* name;
    std::int64_t backupSeconds;
    long backupNanos;
    std::int64_t sourceSeconds;
    long sourceNanos;
    bool copied;
  };
  constexpr std::int64_t t = kNoon2024;
  constexpr std::int64_t k1975 = 157766400;   // 1975-01-01
  constexpr std::int64_t k2150 = 5680281600;  // 2150-01-01
  const Case cases[] = {
      {"newer_1.9", t, 0, t + 1, 900000000, false},
      {"newer_2.0", t, 0, t + 2, 0, false},
      {"newer_2.000000001", t, 0, t + 2, 1, true},
      {"newer_2.1", t, 0, t + 2, 100000000, true},
      {"newer_2.9_in_one_dos_step", t + 1, 0, t + 3, 900000000, true},
      {"newer_3.99", t, 0, t + 3, 990000000, true},
      {"older_2.1", t + 2, 100000000, t, 0, false},
      {"before_1980", k1975, 0, k1975 + 10, 0, true},
      {"after_2107", k2150, 0, k2150 + 10, 0, true},
      {"same_after_2107", k2150, 0, k2150 + 1, 0, false},
  };
  const auto stamp = [&](const std::string& relative, std::int64_t seconds, long nanos) {
    const struct timespec times[2] = {{time_t(seconds), nanos}, {time_t(seconds), nanos}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Host(relative).c_str(), times, 0), 0) << relative;
  };
  for (const Case& c : cases) {
    File("c/src/" + std::string(c.name), "new");
    stamp("c/src/" + std::string(c.name), c.sourceSeconds, c.sourceNanos);
    File("e/bak/" + std::string(c.name), "old");
    stamp("e/bak/" + std::string(c.name), c.backupSeconds, c.backupNanos);
  }
  Run("C:\\src E:\\bak /fm/cp/nf/-k");
  EXPECT_EQ(engine_->ActionStep(), 0);
  for (const Case& c : cases) EXPECT_EQ(Read("e/bak/" + std::string(c.name)), c.copied ? "new" : "old") << c.name;
}

// A backup directory inside its own source is never copied into itself: it
// would nest one level deeper on every run until the disk is full. The run
// says so once, however often its walks meet it.
TEST_F(ActionStepTest, ACopyNeverDescendsIntoItsOwnCopyToDirectory) {
  const std::string note = "Copy To Directory inside the Source Tree, not copied: \"C:\\docs\\bak\\\"";
  for (const char* command :
       {"C:\\docs C:\\docs\\bak /fm/a-s/cp/s/rs/nf/-k", "C:\\docs C:\\docs G:\\docs\\bak /fm/a-s/cp/s/rs/nf/-k"}) {
    std::filesystem::remove_all(Host("c/docs"));
    File("c/docs/a.txt", "a");
    File("c/docs/sub/b.txt", "b");
    File("c/docs/bak/old.txt", "from before");
    for (int run = 0; run < 2; ++run) {
      Run(command);
      EXPECT_EQ(engine_->ActionStep() & 12, 0) << command;
      EXPECT_EQ(std::count(messages_.begin(), messages_.end(), note), 1) << command;
    }
    EXPECT_FALSE(Exists("c/docs/bak/bak")) << command;
    EXPECT_EQ(Read("c/docs/bak/old.txt"), "from before") << command;
    EXPECT_EQ(Read("c/docs/bak/sub/b.txt"), "b") << command;
  }
}

// A name whose case changed in the source (sub -> Sub) gives the backup
// entry the new name, with all it holds; where the source holds both
// names, each has a backup of its own.
TEST_F(ActionStepTest, ACaseRenameInTheSourceRenamesTheBackupEntry) {
  File("c/src/Sub/a.txt", "a");
  File("c/src/Notes.TXT", "notes");
  File("c/src/both/x.txt", "lower");
  File("c/src/both/X.TXT", "upper");
  File("e/bak/sub/a.txt", "a");
  File("e/bak/sub/old.txt", "only in the backup");
  File("e/bak/notes.txt", "notes");
  File("e/bak/both/x.txt", "lower");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/a-s/cp/s/rs/nf/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  EXPECT_TRUE(messages_.empty()) << messages_[0];
  EXPECT_FALSE(Exists("e/bak/sub"));
  EXPECT_EQ(Read("e/bak/Sub/a.txt"), "a");
  EXPECT_EQ(Read("e/bak/Sub/old.txt"), "only in the backup");
  EXPECT_FALSE(Exists("e/bak/notes.txt"));
  EXPECT_EQ(Read("e/bak/Notes.TXT"), "notes");
  EXPECT_EQ(Read("e/bak/both/x.txt"), "lower");
  EXPECT_EQ(Read("e/bak/both/X.TXT"), "upper");
  EXPECT_EQ(Run("C:\\src E:\\bak /fm/a-s/cp/s/rs/nf/-k"), 1) << Listed();
}

// Directories whose names differ only in case (ASCII and beyond) are two
// directories on a target that tells them apart: each backup has its own
// content, a repeated run finds nothing to do, and a backup directory that
// an earlier run merged into one is sorted out without a word.
TEST_F(ActionStepTest, NamesDifferingOnlyInCaseEachKeepTheirOwnBackup) {
  const char* const names[] = {"Photos", "photos", "PHOTOS", "Ä", "ä"};
  for (const char* name : names) File("c/src/" + std::string(name) + "/a.jpg", name);
  File("c/src/Report.txt", "upper");
  File("c/src/report.txt", "lower");
  File("e/bak/photos/a.jpg", "Photos", kNoon2024 - 100);  // as a run that merged them left it
  const std::string copy = "C:\\src E:\\bak /fm/a-s/cp/s/rs/nf/-k";
  const std::string remove = "E:\\bak C:\\src /fm/a-s/del/s/rs/nm/-k";
  for (const std::string& line : {copy, remove, copy}) {
    Run(line);
    EXPECT_GE(engine_->ActionStep(), 0) << line;
  }
  EXPECT_TRUE(messages_.empty()) << messages_[0];
  for (const char* name : names) EXPECT_EQ(Read("e/bak/" + std::string(name) + "/a.jpg"), name) << name;
  EXPECT_EQ(Read("e/bak/Report.txt"), "upper");
  EXPECT_EQ(Read("e/bak/report.txt"), "lower");
  EXPECT_EQ(Run(copy), 1) << Listed();
  EXPECT_EQ(Run(remove), 1) << Listed();

  // Gone from the source in one spelling: its backup goes, the other stays.
  std::filesystem::remove_all(Host("c/src/photos"));
  Run(remove);
  EXPECT_EQ(engine_->ActionStep(), 0);
  EXPECT_FALSE(Exists("e/bak/photos"));
  EXPECT_EQ(Read("e/bak/Photos/a.jpg"), "Photos");
  EXPECT_EQ(Read("e/bak/PHOTOS/a.jpg"), "PHOTOS");
}

// Where the Copy To ignores case, of two names that differ only in case the
// first in byte order is copied; the other is named with it, counted, and
// fails the run, and nothing of it goes over the first one's copy.
TEST_F(ActionStepTest, OnATargetThatIgnoresCaseACollisionIsReportedNotMerged) {
  engine_->SetCaseFoldProbe([](const std::string&) { return true; });
  File("c/src/photos/a.jpg", "lower");
  File("c/src/Photos/a.jpg", "upper");
  File("c/src/ä.txt", "lower");
  File("c/src/Ä.txt", "upper");
  File("c/src/plain.txt", "plain");
  File("e/bak/photos/a.jpg", "upper");  // the first one's copy, in the other case
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Run("C:\\src E:\\bak /fm/a-s/cp/s/rs/nf/-k"), 8) << Listed();
    if (!messages_.empty()) std::sort(messages_.begin(), messages_.end() - 1);  // as the directory gives them
    EXPECT_EQ(
        messages_,
        (std::vector<std::string>{
            "Copy To ignores case, not copied: \"C:\\src\\photos\" (its name differs only in case from \"Photos\")",
            "Copy To ignores case, not copied: \"C:\\src\\ä.txt\" (its name differs only in case from \"Ä.txt\")",
            "Copy To ignores case: 2 names not copied (each differs only in case from another's)"}));
    engine_->ActionStep();
  }
  EXPECT_EQ(Read("e/bak/Photos/a.jpg"), "upper");
  EXPECT_FALSE(Exists("e/bak/photos")) << "the copy took the first one's name";
  EXPECT_EQ(Read("e/bak/Ä.txt"), "upper");
  EXPECT_FALSE(Exists("e/bak/ä.txt"));
  EXPECT_EQ(Read("e/bak/plain.txt"), "plain");
}

TEST_F(ActionStepTest, DeletingANonEmptyDirectoryFailsWithTheSystemText) {
  File("c/src/k.txt");
  File("e/bak/old/kept.txt");
  ASSERT_EQ(Run("E:\\bak C:\\src /fm/del/s/rs/nm/-k"), 0);
  Item("kept.txt").flags &= ~kItemSelected;  // the user keeps it
  EXPECT_EQ(engine_->ActionStep(), 4);
  ASSERT_EQ(ui_.asked.size(), 1u);
  EXPECT_EQ(ui_.asked[0].title, "Directory Delete Failure");
  EXPECT_EQ(ui_.asked[0].text, "Directory Delete Failure:\r\n\"E:\\bak\\old\"\r\nError: Directory not empty");
  EXPECT_TRUE(AnyMessage("DIR/File Delete Error: 1 DIRs and 0 Files"));
  EXPECT_TRUE(Exists("e/bak/old/kept.txt"));
}

TEST_F(ActionStepTest, DeleteLeavesAnotherHardLinkWholeAndUnchanged) {
  File("c/src/k.txt");
  File("e/bak/linked.txt", "precious data");
  SetAttributes("E:\\bak\\linked.txt", kAttrReadOnly | kAttrHidden | kAttrArchive);
  ASSERT_EQ(::link(Host("e/bak/linked.txt").c_str(), Host("e/other.txt").c_str()), 0);
  ASSERT_EQ(Run("E:\\bak C:\\src /fm/del/nm/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  EXPECT_FALSE(Exists("e/bak/linked.txt"));
  EXPECT_EQ(Read("e/other.txt"), "precious data");
  EXPECT_EQ(Attributes("E:\\other.txt"), kAttrReadOnly | kAttrHidden | kAttrArchive);
}

TEST_F(ActionStepTest, CopyOntoItselfIsRefused) {
  for (const char* command : {"C:\\src C:\\src /fm/cp/-k", "C:\\src G:\\src /fm/cp/-k", "C:\\src C:\\SRC /fm/mv/-k"}) {
    File("c/src/a.txt", "only copy");
    ui_.asked.clear();
    ui_.answers.push_back({MessageResult::Ok});
    ASSERT_EQ(Run(command), 0) << command;
    EXPECT_EQ(engine_->ActionStep(), 8) << command;
    ASSERT_EQ(ui_.asked.size(), 1u) << command;
    EXPECT_EQ(ui_.asked[0].text, "File Copy Failure:\r\n\"C:\\src\\a.txt\"\r\nError: Cannot copy onto itself");
    EXPECT_EQ(ui_.asked[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(Read("c/src/a.txt"), "only copy") << command;
  }
}

TEST_F(ActionStepTest, AFileLargerThanTheFreeSpaceIsRefusedBeforeAnythingIsWritten) {
  File("c/src/big.txt", std::string(100, 'b'));
  File("c/src/small.txt", "12345");
  Dir("e/bak");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/-k"), 0);
  FileActionStep step(engine_->Options(), engine_->Items(), *files_, ui_, clock_);
  step.SetSpaceQuery([](const std::string&) { return std::optional<DiskSpace>(DiskSpace{1, 50, 1000, 50}); });
  ui_.answers.push_back({MessageResult::Ok});
  EXPECT_EQ(step.Run(FileAction::kCopy), 8);
  ASSERT_EQ(ui_.asked.size(), 1u);
  EXPECT_EQ(ui_.asked[0].text, "File Copy Failure:\r\n\"C:\\src\\big.txt\"\r\nError: Insufficient disk space");
  EXPECT_EQ(ui_.asked[0].buttons, MessageButtons::OkCancel);
  EXPECT_FALSE(Exists("e/bak/big.txt"));
  EXPECT_TRUE(TempFiles("e").empty());
  EXPECT_EQ(Read("e/bak/small.txt"), "12345") << "OK goes on with the next file";
  EXPECT_FALSE(step.Cancelled());
}

// fusefat tells a size of 0 and 0 bytes free: that is no full disk.
TEST_F(ActionStepTest, AFileSystemThatTellsNoSizeRefusesNothing) {
  File("c/src/a.txt", "12345");
  Dir("e/bak");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/-k"), 0);
  FileActionStep step(engine_->Options(), engine_->Items(), *files_, ui_, clock_);
  step.SetSpaceQuery([](const std::string&) { return std::optional<DiskSpace>(DiskSpace{1024, 0, 0, 0}); });
  EXPECT_EQ(step.Run(FileAction::kCopy), 0);
  EXPECT_TRUE(ui_.asked.empty());
  EXPECT_EQ(Read("e/bak/a.txt"), "12345");
}

TEST_F(ActionStepTest, CancelHalfWayLeavesThePreviousCopyWholeAndNoHalfFile) {
  File("c/src/a.txt", "a");
  File("c/src/b.bin", std::string(10 << 20, 'n'));
  File("c/src/c.txt", "c");
  File("e/bak/b.bin", "previous backup");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/-k"), 0);
  // The user cancels once part of b.bin is written (time passes at every poll,
  // so every progress call shows).
  ui_.cancelWhen = [&] {
    clock_.Advance(200);
    const std::string line = ui_.LastLine(0);
    return line.rfind("File 2: ", 0) == 0 && line.rfind("File 2: 0.00%", 0) != 0;
  };
  EXPECT_EQ(engine_->ActionStep(), -1);
  EXPECT_EQ(Read("e/bak/a.txt"), "a");
  EXPECT_EQ(Read("e/bak/b.bin"), "previous backup");
  EXPECT_FALSE(Exists("e/bak/c.txt"));
  EXPECT_TRUE(TempFiles("e").empty());
  EXPECT_TRUE(ui_.asked.empty()) << "a cancel is no failure";
  EXPECT_EQ(messages_, (std::vector<std::string>{"CANCELLED: C:\\src E:\\bak /fm/cp/-k"}));
  ASSERT_TRUE(engine_->CancelledItem());
  EXPECT_EQ(engine_->Items()[*engine_->CancelledItem()].entry.name, "b.bin");
}

TEST_F(ActionStepTest, ProgressTimesCountFromTheStartOfTheStep) {
  File("c/src/a.txt", "a");
  File("e/bak/other.txt", "o");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/-k"), 0);
  clock_.Advance(3'600'000);  // the clock's zero lies an hour back
  EXPECT_EQ(engine_->ActionStep(), 0);
  ASSERT_FALSE(ui_.lines[0].empty());
  for (const std::string& line : ui_.lines[0]) {
    if (line.find(" Sec @ ") != std::string::npos) {
      EXPECT_NE(line.find(" in 0.00 Sec @ "), std::string::npos) << line;
    }
  }
}

// A copied directory keeps its source's modification time, set once its
// entries are in place, also one that was there before and changed; the
// source's times never move.
TEST_F(ActionStepTest, CopiedDirectoriesKeepTheirModificationTimes) {
  const auto setTime = [&](const std::string& relative, std::time_t when) {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Host(relative).c_str(), times, 0), 0) << relative;
  };
  const auto mtime = [&](const std::string& relative) {
    struct stat st {};
    EXPECT_EQ(::stat(Host(relative).c_str(), &st), 0) << relative;
    return st.st_mtim.tv_sec;
  };
  const std::vector<std::string> sources = {"c/src", "c/src/sub", "c/src/sub/deep", "c/src/empty"};
  File("c/src/a.txt");
  File("c/src/sub/deep/b.txt");
  Dir("c/src/empty");
  Dir("e/bak");
  for (std::size_t i = 0; i < sources.size(); ++i) setTime(sources[i], kNoon2024 - 86400 * std::time_t(i + 1));
  setTime("e/bak", kNoon2024 - 86400 * 100);
  const auto sourceTimes = [&] {
    std::vector<std::time_t> times;
    for (const std::string& d : sources) times.push_back(mtime(d));
    for (const char* f : {"c/src/a.txt", "c/src/sub/deep/b.txt"}) times.push_back(mtime(f));
    return times;
  };
  const std::vector<std::time_t> before = sourceTimes();

  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/s/rs/nf/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  for (const std::string& d : sources) EXPECT_EQ(mtime("e/bak" + d.substr(5)), mtime(d)) << d;
  EXPECT_EQ(sourceTimes(), before);

  // A new file in a directory the backup holds already.
  File("c/src/sub/new.txt");
  setTime("c/src/sub", kNoon2024 - 3600);
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/s/rs/nf/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  EXPECT_EQ(mtime("e/bak/sub"), kNoon2024 - 3600);
  EXPECT_EQ(mtime("e/bak"), mtime("c/src"));

  // Files of two source directories in one Copy To directory: neither's time is its own.
  setTime("e/bak", kNoon2024 - 86400 * 100);
  File("c/src/sub/deep/c.txt");
  File("c/src/d.txt");
  setTime("c/src", kNoon2024 - 7200);
  setTime("c/src/sub/deep", kNoon2024 - 10800);
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/s/nf/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  EXPECT_NE(mtime("e/bak"), mtime("c/src"));
  EXPECT_NE(mtime("e/bak"), mtime("c/src/sub/deep"));
}

TEST_F(ActionStepTest, ACopyWithinAMillisecondStillHasASpeed) {
  // The millisecond clock stands still; each reading of the fine one is
  // 100 microseconds on.
  class FineClock final : public Clock {
   public:
    LocalTime Now() const override { return {}; }
    std::int64_t TickMs() const override { return 0; }
    std::int64_t TickNs() const override { return ns_ += 100'000; }

   private:
    mutable std::int64_t ns_ = 0;
  } fine;
  File("c/src/a.txt", "1234567");
  Dir("e/bak");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/-k"), 0);
  FileActionStep step(engine_->Options(), engine_->Items(), *files_, ui_, fine);
  EXPECT_EQ(step.Run(FileAction::kCopy), 0);
  EXPECT_EQ(step.SummaryLine(FileAction::kCopy, engine_->Options(), 1).substr(0, 26), "1 File Copied @ 7.00E4 B/S");
}

TEST_F(ActionStepTest, ProgressBarsGrowToFullAsTheWorkIsDone) {
  File("c/src/a.txt", "a");
  File("c/src/b.txt", "bb");
  File("e/bak/other.txt", "o");
  for (const char* line : {"C:\\src\\*.txt E:\\bak /fm/cp/-k", "C:\\src\\*.txt /fm/del/-k"}) {
    ui_.thousandths[0].clear();
    ui_.thousandths[1].clear();
    ASSERT_EQ(Run(line), 0) << line;
    EXPECT_EQ(engine_->ActionStep(), 0) << line;
    for (const std::vector<int>& parts : ui_.thousandths) {
      ASSERT_FALSE(parts.empty()) << line;
      EXPECT_EQ(parts.back(), 1000) << line;
      for (int part : parts) EXPECT_TRUE(part >= 0 && part <= 1000) << part;
    }
    EXPECT_EQ(ui_.thousandths[1].front(), 0) << line << ": the overall bar starts empty";
  }
}

TEST_F(ActionStepTest, TargetDirectoryCreatedWithTheSourceDirectoryAttributesOrFailing) {
  File("c/src/kept/f.txt", "f");
  File("c/src/blocked/g.txt", "g");
  ::chmod(Host("c/src/kept").c_str(), 0700);
  SetAttributes("C:\\src\\kept", kAttrHidden | kAttrArchive);
  File("e/bak/blocked", "a file where a directory should be");
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/s/rs/ra/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 8);
  EXPECT_EQ(Read("e/bak/kept/f.txt"), "f");
  EXPECT_EQ(Attributes("E:\\bak\\kept"), kAttrHidden);
  EXPECT_EQ(Attributes("C:\\src\\kept"), kAttrHidden) << "/RA clears the source directory's archive bit";
  struct stat st {};
  ASSERT_EQ(::stat(Host("e/bak/kept").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "a private directory stays private";
  ASSERT_FALSE(ui_.asked.empty());
  EXPECT_EQ(ui_.asked[0].title, "Directory Create Failure");
  EXPECT_EQ(ui_.asked[0].text, "Directory Create Failure:\r\n\"E:\\bak\\blocked\"\r\nError: File exists");
  EXPECT_TRUE(AnyMessage("DIR/File Copy Error: 2 DIRs and 0 Files"));
  EXPECT_EQ(engine_->Counters().directoriesCreated, 1u);
}

TEST_F(ActionStepTest, ChangesAttributesOnlyWhereTheyChange) {
  File("c/src/a.txt", "1");
  File("c/src/b.txt", "22");
  SetAttributes("C:\\src\\b.txt", kAttrReadOnly | kAttrArchive);
  ASSERT_EQ(Run("C:\\src\\*.txt /fm/ca+r-h/-k"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  EXPECT_EQ(Attributes("C:\\src\\a.txt"), kAttrReadOnly | kAttrArchive);
  EXPECT_EQ(Item("a.txt").entry.attributes & kShownBits, kAttrReadOnly | kAttrArchive);
  EXPECT_EQ(engine_->CountsLine(), "1 File Attributes Changed totaling 1 using 1 bytes.");
  EXPECT_EQ(ui_.LastLine(1), "File 1 of 2 Attributes Changed");
  EXPECT_FALSE(engine_->Options().changeAttributes);
}

TEST(PendingActionTest, NeedsTheFileManagerSomethingListedAndNoCancel) {
  EngineOptions o;
  EngineCounters listed;
  listed.filesListed = 1;
  EXPECT_EQ(PendingAction(o, listed, false), FileAction::kNone);
  o.fileManager = o.copy = true;
  EXPECT_EQ(PendingAction(o, listed, false), FileAction::kCopy);
  EXPECT_EQ(PendingAction(o, listed, true), FileAction::kNone);
  o.deleteFiles = true;
  EXPECT_EQ(PendingAction(o, listed, false), FileAction::kMove);
  o.copy = false;
  EXPECT_EQ(PendingAction(o, listed, false), FileAction::kDelete);
  o.totalsOnly = true;
  EXPECT_EQ(PendingAction(o, listed, false), FileAction::kNone);
  o.totalsOnly = false;
  listed.filesListed = 0;
  listed.directoriesListed = 1;
  EXPECT_EQ(PendingAction(o, listed, false), FileAction::kNone) << "directories alone only with /S";
  o.subdirectories = true;
  EXPECT_EQ(PendingAction(o, listed, false), FileAction::kDelete);
  o.deleteFiles = false;
  o.changeAttributes = true;
  o.subdirectories = false;
  EXPECT_EQ(PendingAction(o, listed, false), FileAction::kChangeAttributes);
}

// A user who may write in the backup swaps one of its folders for a link to
// a folder of someone else's while a run started by root is under way:
// nothing outside the backup is written, deleted or given another mode.
TEST_F(ActionStepTest, AFolderSwappedForALinkDuringTheRunIsNeverFollowed) {
  struct Case {
    const char* what;
    const char* line;
    const char* operation;  // the call before which the folder is swapped
    const char* folder;     // below the temporary directory
    int failureBit;
  };
  const Case cases[] = {
      {"copy over a file", "C:\\src E:\\bak /fm/cp/s/rs/nf/-k", "copy", "e/bak/sub", 8},
      {"owner and mode of a new directory", "C:\\src E:\\bak /fm/cp/s/rs/nf/-k", "mode", "e/bak/fresh", 0},
      {"delete", "E:\\bak C:\\src /fm/del/s/rs/nm/-k", "delete", "e/bak/sub", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Host("c"));
    std::filesystem::remove_all(Host("e"));
    std::filesystem::remove_all(Host("victim"));
    File("c/src/sub/passwd", "attacker:x:0:0", kNoon2024 + 100);
    File("c/src/fresh/f.txt", "f");
    if (std::string(c.operation) == "delete") std::filesystem::remove_all(Host("c/src/sub"));
    File("e/bak/sub/passwd", "old", kNoon2024);
    File("e/bak/sub/shadow", "old");
    File("victim/passwd", "root:x:0:0");
    File("victim/shadow", "root:secret");
    ::chmod(Host("victim").c_str(), 0700);
    bool swapped = false;
    const std::string folder = Host(c.folder), victim = Host("victim");
    files_->SetFileSystem(std::make_shared<FaultyFileSystem>(
        std::make_shared<DiskFileSystem>(std::vector<std::string>{Host("c"), Host("e")}),
        [&](std::string_view operation, const std::string& path) {
          if (!swapped && operation == c.operation && path.rfind(folder, 0) == 0) {
            swapped = true;
            FaultyFileSystem::SwapForLink(folder, victim);
          }
          return 0;
        }));
    Run(c.line);
    const int rc = engine_->ActionStep();
    EXPECT_TRUE(swapped);
    if (c.failureBit != 0) {
      EXPECT_EQ(rc & c.failureBit, c.failureBit);
    }
    EXPECT_EQ(Read("victim/passwd"), "root:x:0:0");
    EXPECT_EQ(Read("victim/shadow"), "root:secret");
    struct stat st {};
    ASSERT_EQ(::stat(Host("victim").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_FALSE(Exists("victim/f.txt"));
  }
}

// A failing disk fails the one file: the old backup copy stays whole, no
// temporary file is left, and the other files are copied.
TEST_F(ActionStepTest, AnErrorOfTheDiskFailsOnlyThatFile) {
  for (const int error : {EIO, ENOSPC, ENODEV}) {
    SCOPED_TRACE(error);
    std::filesystem::remove_all(Host("e"));
    File("c/src/a.txt", "new a", kNoon2024 + 100);
    File("c/src/b.txt", "new b", kNoon2024 + 100);
    File("c/src/c.txt", "new c", kNoon2024 + 100);
    File("e/bak/b.txt", "old b", kNoon2024);
    files_->SetFileSystem(std::make_shared<FaultyFileSystem>(
        std::make_shared<DiskFileSystem>(std::vector<std::string>{Host("c"), Host("e")}),
        [&](std::string_view operation, const std::string& path) {
          return operation == "copy" && path == Host("e/bak/b.txt") ? error : 0;
        }));
    ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/nf/-k"), 0);
    EXPECT_EQ(engine_->ActionStep() & 8, 8);
    EXPECT_EQ(Read("e/bak/a.txt"), "new a");
    EXPECT_EQ(Read("e/bak/b.txt"), "old b");
    EXPECT_EQ(Read("e/bak/c.txt"), "new c");
    EXPECT_TRUE(TempFiles("e").empty());
  }
}

// The backup disk leaves during the copy (unmounted lazily: its bare mount
// directory is what the path shows now): nothing goes into that directory,
// the step stops with one message that names the folder, and the run fails.
TEST_F(ActionStepTest, ABackupDiskThatLeavesDuringTheCopyStopsTheStep) {
  for (int i = 0; i < 40; ++i) File(Format("c/src/f%02d.txt", i), "data", kNoon2024 + 100);
  Dir("e/bak");
  int copies = 0;
  files_->SetFileSystem(std::make_shared<FaultyFileSystem>(
      std::make_shared<DiskFileSystem>(std::vector<std::string>{Host("c"), Host("e")}, 0),
      [&](std::string_view operation, const std::string&) {
        if (operation == "copy" && ++copies == 5) {
          std::rename(Host("e").c_str(), Host("e.gone").c_str());
          tmp_.MakeDir("e/bak");
        }
        return 0;
      }));
  ASSERT_EQ(Run("C:\\src E:\\bak /fm/cp/nf/-k"), 0);
  EXPECT_EQ(engine_->ActionStep() & 8, 8);
  EXPECT_TRUE(std::filesystem::is_empty(Host("e/bak")));
  EXPECT_LT(copies, 40) << "the step went on after the disk left";
  EXPECT_TRUE(ui_.asked.size() <= 1) << "a box for every file that was left";
  EXPECT_TRUE(std::any_of(messages_.begin(), messages_.end(),
                          [](const std::string& m) { return m.find("Disk Changed") != std::string::npos; }));
}

}  // namespace
}  // namespace v2::test
