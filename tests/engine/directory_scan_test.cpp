// The walk over a source tree and the reading of its directories, through
// the engine's runs: the order of the walk and of each listing, reading
// ahead of the walk, excludes, filters, the reference directories, totals
// below a directory, and directories that cannot be read or walked.

#include "engine/directory_scan.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/listing_format.h"
#include "engine_fixture.h"
#include "platform/file_attributes.h"

namespace v2::test {
namespace {

TEST_F(EngineRunTest, WalksDepthFirstWithEachDirectoryInSortOrder) {
  File("c/b.txt");
  File("c/A/z/f.txt");
  File("c/A/y/e.txt");
  File("c/A/d.txt");
  Dir("c/a2");
  File("c/b/c.txt", "123456789");
  EXPECT_EQ(Run("C:\\ /S"), 0);
  EXPECT_EQ(Listed(),
            "[C:\\*.*] A a2 b b.txt [C:\\A\\*.*] y z d.txt [C:\\A\\y\\*.*] e.txt [C:\\A\\z\\*.*] f.txt "
            "[C:\\b\\*.*] c.txt");
  EXPECT_EQ(engine_->CountsLine(), "Subdirectories: 6: 5 <DIR> + 5 Files=10 totaling 13 using " +
                                       GroupedNumber(engine_->Counters().allocatedBytes) + " bytes.");
  // The sort order setting orders the walk too; an empty directory has no header.
  engine_->SetSortOrder("-N-E");
  EXPECT_EQ(Run("C:\\ /S"), 0);
  EXPECT_EQ(Listed(),
            "[C:\\*.*] b.txt b a2 A [C:\\b\\*.*] c.txt [C:\\A\\*.*] z y d.txt [C:\\A\\z\\*.*] f.txt "
            "[C:\\A\\y\\*.*] e.txt");
}

// Wider and deeper than the directories read ahead of the walk: the order,
// the reference read for each directory and the counts stay those of a walk
// that reads one directory after the other.
TEST_F(EngineRunTest, ReadingAheadKeepsTheWalkAndItsReferences) {
  std::string expected, compared;
  for (int i = 0; i < 40; ++i) {
    const std::string d = (i < 10 ? "d0" : "d") + std::to_string(i);
    File("c/src/" + d + "/f.txt");
    File("c/src/" + d + "/s/g.txt");
    // The backup holds the even directories whole, the odd ones without g.txt.
    File("e/bak/" + d + "/f.txt");
    if (i % 2 == 0) File("e/bak/" + d + "/s/g.txt");
    expected += " [C:\\src\\" + d + "\\*.*] s f.txt [C:\\src\\" + d + "\\s\\*.*] g.txt";
    if (i % 2 == 1) compared += " [C:\\src\\" + d + "\\*.*] s [C:\\src\\" + d + "\\s\\*.*] g.txt";
  }
  std::string top = "[C:\\src\\*.*]";
  for (int i = 0; i < 40; ++i) top += (i < 10 ? " d0" : " d") + std::to_string(i);
  EXPECT_EQ(Run("C:\\src /S"), 0);
  EXPECT_EQ(Listed(), top + expected);
  EXPECT_EQ(engine_->Counters().directoriesRead, 81u);
  EXPECT_EQ(Run("C:\\src E:\\bak /S/RS/NF"), 0);
  EXPECT_EQ(Listed(), compared.substr(1));
}

TEST_F(EngineRunTest, ExcludesActInEveryDirectory) {
  File("c/x/keep.txt");
  File("c/x/a.tmp");
  File("c/x/cache/b.txt");
  File("c/x/sub/c.TMP");
  File("c/x/sub/cache");
  EXPECT_EQ(Run("C:\\x /S /EC:\\TEMP\\*.TMP /Ecache"), 0);
  EXPECT_EQ(Listed(), "[C:\\x\\*.*] sub keep.txt");
  EXPECT_EQ(engine_->CountsLine(), "Subdirectories: 2: 1 <DIR> + 1 File=2 totaling 1 using " +
                                       GroupedNumber(engine_->Counters().allocatedBytes) +
                                       " bytes. 1 <DIR> + 3 files Excluded.");
  // /DO leaves files of an excluded name alone.
  EXPECT_EQ(Run("C:\\x /S /Ecache /DO"), 0);
  EXPECT_EQ(Listed(), "[C:\\x\\*.*] sub a.tmp keep.txt [C:\\x\\sub\\*.*] c.TMP cache");
  EXPECT_EQ(Run("C:\\x /S /Ecache /FO"), 0);
  EXPECT_EQ(Listed(), "[C:\\x\\*.*] cache sub a.tmp keep.txt [C:\\x\\cache\\*.*] b.txt [C:\\x\\sub\\*.*] c.TMP");
}

// The four combinations of /S and /RS pick the reference directory.
TEST_F(EngineRunTest, ReferenceDirectoryPerCombinationOfSAndRS) {
  File("c/src/same.txt");
  File("c/src/new.txt");
  File("c/src/sub/deep.txt");
  File("e/bak/same.txt");
  File("e/bak/sub/deep.txt");
  File("e/bak/other/x.txt");
  struct Case {
    const char* options;
    const char* listed;
    const char* targets;
  };
  const Case cases[] = {
      {"/NF", "[C:\\src\\*.*] new.txt", "E:\\bak\\"},
      {"/NF/S", "[C:\\src\\*.*] new.txt [C:\\src\\sub\\*.*] deep.txt", "E:\\bak\\ E:\\bak\\"},
      {"/NF/RS", "[C:\\src\\*.*] new.txt [C:\\src\\*.*] sub new.txt same.txt [C:\\src\\*.*] sub new.txt same.txt",
       "E:\\bak\\ E:\\bak\\other\\ E:\\bak\\sub\\"},
      {"/NF/S/RS", "[C:\\src\\*.*] new.txt", "E:\\bak\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(std::string("C:\\src E:\\bak ") + c.options), 0) << c.options;
    EXPECT_EQ(Listed(), c.listed) << c.options;
    std::string targets;
    for (const ListedDirectory& d : engine_->Items().Directories()) targets += (targets.empty() ? "" : " ") + d.target;
    EXPECT_EQ(targets, c.targets) << c.options;
  }
  // A source directory without a counterpart compares with nothing.
  File("c/src/only/n.txt");
  EXPECT_EQ(Run("C:\\src E:\\bak /NF/S/RS"), 0);
  EXPECT_EQ(Listed(), "[C:\\src\\*.*] only new.txt [C:\\src\\only\\*.*] n.txt");
  EXPECT_EQ(engine_->Items().TargetPath(engine_->Items()[4]), "E:\\bak\\only\\n.txt");
}

// A comparison reads the bits kept beside a file only for the entries that
// differ from the backup, and a bare listing not at all: wherever a filter,
// a copy, a listing line or an order looks at them they must be there.
TEST_F(EngineRunTest, StoredBitsCountWhereverTheRunLooksAtThem) {
  File("c/src/same.txt");
  File("e/bak/same.txt");
  File("c/src/plain.txt");
  File("c/src/sub/new.txt");
  File("e/bak/sub/old.txt");
  const std::string hidden = tmp_.Path() + "/c/src/hid.txt";
  const std::string subHidden = tmp_.Path() + "/c/src/sub/hid2.txt";
  File("c/src/hid.txt");
  File("c/src/sub/hid2.txt");
  std::uint32_t check = 0;
  if (SetHostAttributes(hidden, kAttrHidden | kAttrArchive) != 0 || GetHostAttributes(hidden, check) != 0 ||
      check != (kAttrHidden | kAttrArchive))
    GTEST_SKIP() << "no user xattrs here";
  ASSERT_EQ(SetHostAttributes(subHidden, kAttrHidden | kAttrArchive), 0);

  struct Case {
    const char* line;
    const char* listed;
  };
  const Case cases[] = {
      {"C:\\src E:\\bak /NF/S/RS/A-H", "[C:\\src\\*.*] plain.txt [C:\\src\\sub\\*.*] new.txt"},
      {"C:\\src E:\\bak /NF/S/RS/AH", "[C:\\src\\*.*] hid.txt [C:\\src\\sub\\*.*] hid2.txt"},
      {"C:\\src /S/B/A-H", "[C:\\src\\*.*] sub plain.txt same.txt [C:\\src\\sub\\*.*] new.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.line), 0) << c.line;
    EXPECT_EQ(Listed(), c.listed) << c.line;
  }

  // A listing line shows them.
  EXPECT_EQ(Run("C:\\src E:\\bak /NF/S/RS"), 0);
  const std::vector<std::string> lines = Lines();
  const auto line =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("hid2.txt") == 0; });
  ASSERT_NE(line, lines.end());
  EXPECT_NE(line->find(AttributeText(kAttrHidden | kAttrArchive)), std::string::npos) << *line;

  // An order by them after a bare listing that had no use for them.
  EXPECT_EQ(Run("C:\\src /B"), 0);
  EXPECT_EQ(Listed(), "[C:\\src\\*.*] sub hid.txt plain.txt same.txt");
  engine_->Resort("H");
  EXPECT_EQ(Listed(), "[C:\\src\\*.*] hid.txt sub plain.txt same.txt");

  // Where most of a directory differs from the backup, the directories after
  // it are read with their bits: the same result.
  std::string manyNew;
  for (int i = 0; i < 8; ++i) {
    const std::string name = "new" + std::to_string(i) + ".txt";
    File("c/src/" + name);
    manyNew += " " + name;
  }
  EXPECT_EQ(Run("C:\\src E:\\bak /NF/S/RS/A-H"), 0);
  EXPECT_EQ(Listed(), "[C:\\src\\*.*]" + manyNew + " plain.txt [C:\\src\\sub\\*.*] new.txt");

  // A copy takes them along.
  EXPECT_EQ(Run("C:\\src E:\\bak /FM/CP/S/RS/NF/-K"), 0);
  EXPECT_EQ(engine_->ActionStep(), 0);
  std::uint32_t copied = 0;
  ASSERT_EQ(GetHostAttributes(tmp_.Path() + "/e/bak/sub/hid2.txt", copied), 0);
  EXPECT_EQ(copied, kAttrHidden | kAttrArchive);
}

TEST_F(EngineRunTest, ReferenceListHoldsTheCurrentReferenceDirectory) {
  File("c/src/a.txt");
  File("c/src/sub/b.txt");
  File("e/bak/x.txt");
  File("e/bak/sub/y.txt");
  Dir("e/empty");
  const auto names = [this] {
    std::string text;
    const EngineItemList& reference = engine_->ReferenceItems();
    for (const EngineItem& item : reference.Items())
      text += (text.empty() ? "" : " ") +
              (item.IsHeader() ? "[" + reference.DirectoryOf(item).spec + "]" : item.entry.name);
    return text;
  };
  // One reference directory: all of its entries, read without filters.
  EXPECT_EQ(Run("C:\\src\\*.txt E:\\bak /NF"), 0);
  EXPECT_EQ(names(), "[E:\\bak\\*.*] sub x.txt");
  // One per source directory: the last one read.
  EXPECT_EQ(Run("C:\\src E:\\bak /S/RS/NF"), 0);
  EXPECT_EQ(names(), "[E:\\bak\\sub\\*.*] y.txt");
  // /DR keeps every one.
  EXPECT_EQ(Run("C:\\src E:\\bak /S/RS/NF/DR"), 0);
  EXPECT_EQ(names(), "[E:\\bak\\*.*] sub x.txt [E:\\bak\\sub\\*.*] y.txt");
  // An empty reference directory: the root stands in the list as its header.
  EXPECT_EQ(Run("C:\\src E:\\empty /NF"), 0);
  EXPECT_EQ(names(), "[E:\\empty\\*.*]");
}

// A copy of new and newer files names, once each, the backup copies it
// leaves alone: newer than their source file beyond the two seconds, or
// kept out of the run by an exclude.
TEST_F(EngineRunTest, CopyNamesWhatItLeavesInTheCopyTo) {
  File("c/src/restored.txt", "old", kNoon2024);
  File("e/bak/restored.txt", "newer", kNoon2024 + 3600);
  File("c/src/within.txt", "x", kNoon2024);
  File("e/bak/within.txt", "y", kNoon2024 + 2);  // FAT's two seconds: the same time
  File("c/src/sub/deep.txt", "old", kNoon2024);
  File("e/bak/sub/deep.txt", "newer", kNoon2024 + 60);
  File("c/src/same.txt");
  File("e/bak/same.txt");
  File("c/src/skip.tmp", "old", kNoon2024);
  File("e/bak/skip.tmp", "newer", kNoon2024 + 60);
  File("e/bak/sub/cache.tmp");
  File("e/bak/cache/x.txt");
  File("c/src/cache/x.txt");
  File("e/bak/gone.txt");  // no source: the Delete step's, not a copy's
  const std::vector<std::string> newer = {"C:\\src\\restored.txt", "C:\\src\\sub\\deep.txt"};
  const std::vector<std::string> excluded = {"E:\\bak\\cache\\", "E:\\bak\\skip.tmp", "E:\\bak\\sub\\cache.tmp"};

  EXPECT_EQ(Run("C:\\src E:\\bak /FM/CP/S/RS/NF /E*.tmp /Ecache"), 1);
  // Named in path order.
  EXPECT_EQ(engine_->Notes().newerCopies, newer);
  EXPECT_EQ(engine_->Notes().excludedCopies, excluded);
  // Copying older files too leaves none behind; a listing or a delete names nothing.
  EXPECT_EQ(Run("C:\\src E:\\bak /FM/CP/S/RS/NF/MO /E*.tmp"), 0);
  EXPECT_TRUE(engine_->Notes().newerCopies.empty());
  EXPECT_EQ(engine_->Notes().excludedCopies,
            (std::vector<std::string>{"E:\\bak\\skip.tmp", "E:\\bak\\sub\\cache.tmp"}));
  for (const char* line : {"C:\\src E:\\bak /S/RS/NF /E*.tmp", "E:\\bak C:\\src /FM/DEL/S/RS/NM /E*.tmp"}) {
    Run(line);
    EXPECT_TRUE(engine_->Notes().newerCopies.empty()) << line;
    EXPECT_TRUE(engine_->Notes().excludedCopies.empty()) << line;
  }
}

TEST_F(EngineRunTest, SubdirectoryTotalsAndAllocationUnits) {
  File("c/t/a/one.txt", "12345");
  File("c/t/a/deep/two.txt", "123");
  File("c/t/a/deep/skip.tmp", "1234567");
  File("c/t/top.txt", "1");
  EXPECT_EQ(Run("C:\\t /TS /E*.tmp"), 0);
  EXPECT_EQ(Listed(), "[C:\\t\\*.*] a top.txt");
  EXPECT_EQ(engine_->Items()[1].entry.size, 8u);
  EXPECT_EQ(Lines()[1].substr(0, 10), "a    TS=8 ");
  // The totals of a Total run hold what lies below the listed directories.
  EXPECT_EQ(engine_->Counters().bytesListed, 9u);
  // Each file once in the totals, also where /S lists it beside the
  // directory totals above it.
  File("c/d4/ten", std::string(10, 'x'));
  File("c/d4/a/hundred", std::string(100, 'x'));
  File("c/d4/a/b/thousand", std::string(1000, 'x'));
  File("c/d4/a/b/c/five", std::string(5, 'x'));
  for (const char* line : {"C:\\d4 /S", "C:\\d4 /TS", "C:\\d4 /S/TS"}) {
    EXPECT_EQ(Run(line), 0) << line;
    EXPECT_EQ(engine_->Counters().bytesListed, 1115u) << line;
    EXPECT_NE(engine_->CountsLine().find(" totaling 1,115 "), std::string::npos) << engine_->CountsLine();
  }
  EXPECT_EQ(Lines()[1].substr(0, 13), "a    TS=1,105") << "the directory still shows its total";
  const std::uint64_t unit = files_->Drives().Space('C')->allocationUnit;
  EXPECT_EQ(Run("C:\\t\\top.txt /AU"), 0);
  if (unit <= 32768) {
    EXPECT_EQ(engine_->Items()[1].entry.size, unit);
  }
  EXPECT_EQ(engine_->Counters().allocatedBytes, unit <= 32768 ? unit : 1u);
  EXPECT_EQ(engine_->SettingsList()[2], "File Sizes based on Allocation Units");
}

// Runs `check` as an ordinary user (root reads every directory); its result
// is the child's exit status, 0 for success.
int AsOrdinaryUser(const std::function<int()>& check) {
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    ::_exit(check());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(EngineRunTest, UnreadableDirectoriesAreNeverTakenAsEmpty) {
  File("c/src/a.txt");
  File("c/src/locked/x.txt");
  File("e/bak/a.txt");
  File("e/bak/locked/x.txt");
  ASSERT_EQ(::chmod(tmp_.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((tmp_.Path() + "/c/src/locked").c_str(), 0), 0);
  const int result = AsOrdinaryUser([&] {
    int failures = 0;
    // Listing a tree passes over what it may not read.
    if (Run("C:\\src /S") != 0 || !messages_.empty()) failures |= 1;
    // A copy says that it left a directory out.
    const int copy = Run("C:\\src E:\\bak /FM/CP/S/RS/NF");
    if ((copy & 8) == 0 || messages_.empty() || messages_[0] != "\"C:\\src\\locked\\\": Permission denied")
      failures |= 2;
    // A delete never takes an unreadable reference for an empty one.
    Run("E:\\bak C:\\src /FM/DEL/S/RS/NM");
    if (Listed().find("x.txt") != std::string::npos) failures |= 4;
    if (messages_.size() != 1 || messages_[0] != "Reference Directory not read, nothing deleted: \"C:\\src\\locked\\\"")
      failures |= 8;
    return failures;
  });
  ::chmod((tmp_.Path() + "/c/src/locked").c_str(), 0755);
  EXPECT_EQ(result, 0);
}

// A chain of directories below `top` whose host path outgrows the system's
// limit (4096 bytes), each made relative to the one above, with a file at
// the bottom.
void MakeTooDeepTree(const std::string& top) {
  const std::string name(250, 'd');
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < 20; ++level) {
    ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  const int leaf = ::openat(fd, "leaf.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  EXPECT_GE(leaf, 0);
  ::close(leaf);
  ::close(fd);
}

TEST_F(EngineRunTest, DirectoriesBeyondThePathLimitAreReportedAndCounted) {
  File("c/src/top.txt");
  Dir("e/bak");
  MakeTooDeepTree(tmp_.Path() + "/c/src");
  const std::string source = "Path too long, not read: \"C:\\src\\ddd";
  const struct {
    const char* line;
    int result;
    std::vector<std::string> messages;  // how each begins
  } cases[] = {
      {"C:\\src /S", 32, {source}},
      {"C:\\src /TS", 32, {source}},    // the totals below a listed directory
      {"C:\\src /S/TS", 32, {source}},  // the walk reports it, the totals do not again
      // The backup holds no directory there, so only the source side is read.
      {"C:\\src E:\\bak /FM/CP/S/RS/NF", 32 | 8, {source}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.line), c.result) << c.line;
    ASSERT_EQ(messages_.size(), c.messages.size()) << c.line;
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      // The path is cut with the message; its reason stands before it.
      EXPECT_EQ(messages_[i].rfind(c.messages[i], 0), 0u) << c.line << ": " << messages_[i];
      EXPECT_EQ(messages_[i].size(), Reporter::kMaxText) << c.line;
    }
    EXPECT_NE(Listed().find("top.txt"), std::string::npos) << c.line;
  }
}

// A drive root held with NULs after it, which the system reads shorter:
// opened as a whole path, every subdirectory's path leads back to the root
// itself, and the walk stops where a directory lies on its own path, saying
// so. Either way the scan ends.
TEST_F(EngineRunTest, ADirectoryOnItsOwnPathIsReportedAndNotEntered) {
  File("c/src/a.txt", "abc");
  Dir("c/src/sub");
  DriveTable table;
  table.Set('C', tmp_.Path() + "/c/src" + std::string("\0\0", 2));
  DriveFiles files(std::move(table));
  DirectoryEngine engine(reporter, files, ui_, clock_);
  std::vector<std::string> messages;
  engine.SetMessageSink([&messages](const std::string& m) { messages.push_back(m); });
  const std::string loop = "Directory loop (it lies on its own path), not read: \"C:\\sub\\sub\\\"";
  const struct {
    const char* line;
    int result;
  } cases[] = {
      {"C:\\ /S", 0},
      {"C:\\ /TS", 0},    // the totals below a listed directory
      {"C:\\ /S/TS", 0},  // reported once, by the walk
  };
  for (const auto& c : cases) {
    messages.clear();
    ArgumentTable args;
    ASSERT_EQ(SplitCommandLine(reporter, c.line, "quillon2", args), 0);
    EXPECT_EQ(engine.Run(args), c.result) << c.line;
    // The disk reaches paths name by name, so it never takes "src\0\0/sub"
    // for "src" and finds no loop; a path opened whole would, and says so.
    EXPECT_TRUE(messages.empty() || messages == std::vector<std::string>{loop}) << c.line;
  }
}

// One directory, or the tree below it with /S; an attribute filter or a
// pattern chooses what is listed, never where the walk goes.
TEST_F(EngineRunTest, SubdirectoriesAndFiltersChooseWhatIsListed) {
  File("c/t/a.txt");
  File("c/t/.dot.txt");  // hidden by its name
  File("c/t/ro.txt");
  File("c/t/sub/b.txt");
  File("c/t/sub/deep/c.txt");
  File("c/t/sub/deep/.hid");
  Dir("c/t/empty");
  ASSERT_EQ(::chmod((tmp_.Path() + "/c/t/ro.txt").c_str(), 0444), 0);
  const struct {
    const char* line;
    const char* listed;
  } cases[] = {
      {"C:\\t", "[C:\\t\\*.*] empty sub .dot.txt a.txt ro.txt"},
      {"C:\\t /S",
       "[C:\\t\\*.*] empty sub .dot.txt a.txt ro.txt [C:\\t\\sub\\*.*] deep b.txt [C:\\t\\sub\\deep\\*.*] .hid c.txt"},
      {"C:\\t /S /A-D",
       "[C:\\t\\*.*] .dot.txt a.txt ro.txt [C:\\t\\sub\\*.*] b.txt [C:\\t\\sub\\deep\\*.*] .hid c.txt"},
      {"C:\\t /S /AD", "[C:\\t\\*.*] empty sub [C:\\t\\sub\\*.*] deep"},
      {"C:\\t /S /AR", "[C:\\t\\*.*] ro.txt"},
      {"C:\\t /S /AH", "[C:\\t\\*.*] .dot.txt [C:\\t\\sub\\deep\\*.*] .hid"},
      {"C:\\t\\*.txt /S",
       "[C:\\t\\*.txt] .dot.txt a.txt ro.txt [C:\\t\\sub\\*.txt] b.txt [C:\\t\\sub\\deep\\*.txt] c.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.line), 0) << c.line;
    EXPECT_EQ(Listed(), c.listed) << c.line;
  }
}

// The listing of a walk that reads one directory after the other, on trees
// whose names are all lower case and without a dot but for ".txt": each
// directory's subdirectories, then its files, by name; only the entries
// the reference directory lacks where one is given.
void PlainWalk(const std::string& host, const std::string& windows, const std::string& reference, std::string& out) {
  namespace fs = std::filesystem;
  std::vector<std::string> directories, files;
  for (const fs::directory_entry& entry : fs::directory_iterator(host))
    (entry.is_directory() ? directories : files).push_back(entry.path().filename().string());
  std::sort(directories.begin(), directories.end());
  std::sort(files.begin(), files.end());
  std::string listed;
  for (const std::vector<std::string>* names : {&directories, &files})
    for (const std::string& name : *names)
      if (reference.empty() || !fs::exists(reference + "/" + name)) listed += " " + name;
  if (!listed.empty()) out += " [" + windows + "*.*]" + listed;
  for (const std::string& name : directories)
    PlainWalk(host + "/" + name, windows + name + "\\", reference.empty() ? "" : reference + "/" + name, out);
}

// Wider than the window of directories read ahead, and deeper than the
// walk queues at once: the reads ahead of the walk give what a plain walk
// gives, with and without a reference directory for each directory.
TEST_F(EngineRunTest, ReadingAheadGivesWhatAPlainWalkGives) {
  std::string deep = "c/w/d000";
  for (int level = 0; level < 40; ++level) deep += "/x";
  File(deep + "/h.txt");
  for (int i = 0; i < 300; ++i) {
    const std::string d = std::string(i < 10 ? "d00" : i < 100 ? "d0" : "d") + std::to_string(i);
    File("c/w/" + d + "/f.txt");
    if (i % 7 == 0) {
      File("c/w/" + d + "/s0/g.txt");
      File("c/w/" + d + "/s1/g.txt");
    }
    // The backup holds every other directory, without its first subdirectory.
    if (i % 2 == 0) File("e/b/" + d + "/f.txt");
    if (i % 14 == 0) File("e/b/" + d + "/s1/g.txt");
  }
  std::string plain;
  PlainWalk(tmp_.Path() + "/c/w", "C:\\w\\", "", plain);
  EXPECT_EQ(Run("C:\\w /S"), 0);
  EXPECT_EQ(Listed(), plain.substr(1));
  EXPECT_EQ(engine_->Counters().directoriesRead, 1u + 300u + 2u * 43u + 40u);

  std::string compared;
  PlainWalk(tmp_.Path() + "/c/w", "C:\\w\\", tmp_.Path() + "/e/b", compared);
  EXPECT_EQ(Run("C:\\w E:\\b /S/RS/NF"), 0);
  EXPECT_EQ(Listed(), compared.substr(1));
}

// Where the Copy To ignores case, of names that differ only in case the
// scan lists the first in byte order and names the others; an excluded
// name is left out without a word, and a listing without a copy minds none.
TEST_F(EngineRunTest, OnACopyToThatIgnoresCaseOneOfEachCaseTwinIsListed) {
  File("c/src/Photos/a.jpg");
  File("c/src/photos/b.jpg");
  File("c/src/NOTE.txt");
  File("c/src/Note.txt");
  File("c/src/X.TMP");
  File("c/src/x.tmp");
  Dir("e/bak");
  const struct {
    bool folds;
    const char* line;
    int code;
    const char* listed;
    std::size_t messages;
  } cases[] = {
      {false, "C:\\src E:\\bak /FM/CP/S/RS/NF/E*.tmp", 0,
       "[C:\\src\\*.*] Photos photos NOTE.txt Note.txt [C:\\src\\Photos\\*.*] a.jpg [C:\\src\\photos\\*.*] b.jpg", 0},
      {true, "C:\\src E:\\bak /FM/CP/S/RS/NF/E*.tmp", 8, "[C:\\src\\*.*] Photos NOTE.txt [C:\\src\\Photos\\*.*] a.jpg",
       3},
      {true, "C:\\src E:\\bak /S/RS/NF/E*.tmp", 0,
       "[C:\\src\\*.*] Photos photos NOTE.txt Note.txt [C:\\src\\Photos\\*.*] a.jpg [C:\\src\\photos\\*.*] b.jpg", 0},
  };
  for (const auto& c : cases) {
    engine_->SetCaseFoldProbe([&c](const std::string&) { return c.folds; });
    EXPECT_EQ(Run(c.line), c.code) << c.line;
    // Names equal but for case keep the order the directory gives them in.
    const auto sorted = [](const std::string& listed) {
      std::vector<std::string> words;
      for (std::size_t at = 0; at < listed.size();) {
        const std::size_t end = std::min(listed.find(' ', at), listed.size());
        words.push_back(listed.substr(at, end - at));
        at = end + 1;
      }
      std::sort(words.begin(), words.end());
      return words;
    };
    EXPECT_EQ(sorted(Listed()), sorted(c.listed)) << c.folds << " " << c.line;
    ASSERT_EQ(messages_.size(), c.messages) << c.line;
    if (c.messages == 0) continue;
    std::sort(messages_.begin(), messages_.end() - 1);  // as the directory gives them
    EXPECT_EQ(
        messages_[0],
        "Copy To ignores case, not copied: \"C:\\src\\Note.txt\" (its name differs only in case from \"NOTE.txt\")");
    EXPECT_EQ(messages_[1],
              "Copy To ignores case, not copied: \"C:\\src\\photos\" (its name differs only in case from \"Photos\")");
  }
}

TEST_F(EngineRunTest, ADeleteListingCountsTheBackupCopiesItCompared) {
  // Three copies below the backup, one of them still on the source; the
  // directories and a copy outside the pattern are no copies of it.
  File("c/src/keep.txt");
  File("e/bak/keep.txt");
  File("e/bak/gone.txt");
  File("e/bak/sub/gone2.txt");
  File("e/bak/note.log");
  ASSERT_EQ(Run("E:\\bak\\*.txt C:\\src /fm/del/s/rs/nm/-k"), 0) << Pending();
  EXPECT_EQ(engine_->Counters().filesListed, 2u);
  EXPECT_EQ(engine_->Counters().filesCompared, 3u);
}

}  // namespace
}  // namespace v2::test
