/*
 * Tests FileOperations through a drive fixture that maps the C and E drive letters to host
 * directories under dir_, so each test can pass Windows paths to ops_ and check the result on the
 * host with stat, readdir and file contents. The copy tests check that a target is replaced only
 * by a complete copy. They check that no temporary name is left behind after a cancel, a failure
 * or a source that keeps changing, and that mode, times, owner, links and holes are kept. The
 * other tests check moves, deletes and directory calls, and that names are found without regard to
 * case even after another program changes a directory.
 */
#include "platform/file_operations.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <functional>

#include "drive_fixture.h"
#include "platform/file_attributes.h"

namespace v2 {
namespace {

// Adds host-side helpers to the drive fixture, so each test can compare what ops_ did with what
// the host file system now holds.
class FileOperationsTest : public test::DriveFixture {
 protected:
  // Returns the names in hostDir without "." and "..", or an empty list if it cannot be opened.
  // Tests compare it with an exact list to prove that no temporary file was left behind.
  std::vector<std::string> Listing(const std::string& hostDir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(hostDir.c_str())) {
      while (const dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.emplace_back(e->d_name);
      ::closedir(d);
    }
    // readdir gives no fixed order, and sorting lets the result be compared with a vector literal.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Uses lstat, so a symlink is reported as itself and not as its target; the symlink test depends
  // on this for S_ISLNK.
  static struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
  }
  // Reads attributes through ops_ with a Windows path, and fails the test at this point if the
  // call returns an error.
  std::uint32_t Attributes(const std::string& windowsPath) {
    std::uint32_t a = 0;
    EXPECT_EQ(ops_.GetAttributes(windowsPath, a), 0);
    return a;
  }

  // The base fixture is built before members, so files_ exists when ops_ is built from it.
  FileOperations ops_{files_};
};

TEST_F(FileOperationsTest, CopyKeepsContentModeAndTimes) {
  // 3 * 8 MiB + 12345 = 25,178,457 bytes, enough for the progress callback to be called at least
  // four times, as checked below.
  const std::string big(3 * (8 << 20) + 12345, 'x');  // several chunks
  const std::string src = Write("src/big.bin", big);
  ASSERT_EQ(::chmod(src.c_str(), 0640), 0);
  // Sets atime to 1500000000 s and mtime to 1600000000 s plus 250000 microseconds. The mtime check
  // below expects 250000000 ns.
  const struct timeval times[2] = {{1500000000, 0}, {1600000000, 250000}};
  ASSERT_EQ(::utimes(src.c_str(), times), 0);
  // The copy does not create parent directories (a missing one gives ENOENT further down), so the
  // target directory is made first.
  dir_.MakeDir("e/dst");

  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  ASSERT_EQ(ops_.CopyFile("C:\\SRC\\big.bin", "E:\\dst\\big.bin",
                          [&](std::uint64_t done, std::uint64_t total) {
                            calls.emplace_back(done, total);
                            return true;
                          }),
            0);
  EXPECT_EQ(test::TempDir::ReadFile(E("dst/big.bin")), big);
  const struct stat st = Stat(E("dst/big.bin"));
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 250000000);
  // Progress is reported from (0, total) up to (total, total).
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls.front(), std::make_pair(std::uint64_t{0}, std::uint64_t{big.size()}));
  EXPECT_EQ(calls.back(), std::make_pair(std::uint64_t{big.size()}, std::uint64_t{big.size()}));
  // Only the finished file is left in dst, with no temporary name beside it.
  EXPECT_EQ(Listing(E("dst")), std::vector<std::string>{"big.bin"});
}

// Run as root (a system backup), a copy keeps who owns the file; anyone
// else's copies are their own.
TEST_F(FileOperationsTest, CopyKeepsTheOwnerWhenRunAsRoot) {
  // chown to arbitrary ids only works with root rights, so the test is skipped for other users.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const std::string src = Write("owned.txt", "x");
  ASSERT_EQ(::chown(src.c_str(), 1234, 5678), 0);
  ASSERT_EQ(ops_.CopyFile("C:\\owned.txt", "E:\\owned.txt", nullptr), 0);
  const struct stat st = Stat(E("owned.txt"));
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
}

TEST_F(FileOperationsTest, CancelHalfWayKeepsOldTargetAndNoTemporary) {
  // 4 * 8 MiB = 33,554,432 bytes.
  const std::string big(4 * (8 << 20), 'n');
  Write("big.bin", big);
  // An existing target whose content and inode must both survive the cancel.
  const std::string target = dir_.WriteFile("e/big.bin", "old copy");
  // The inode shows that the target was neither replaced by a new file nor rewritten in place.
  const ino_t oldInode = Stat(target).st_ino;
  int calls = 0;
  const int err = ops_.CopyFile("C:\\big.bin", "E:\\big.bin", [&](std::uint64_t done, std::uint64_t total) {
    ++calls;
    // Returns false once half the bytes are done, which cancels the copy part way through.
    return done < total / 2;
  });
  EXPECT_EQ(err, ECANCELED);
  // More than one call shows that the cancel came after some bytes were copied, not before the
  // first.
  EXPECT_GT(calls, 1);
  EXPECT_EQ(test::TempDir::ReadFile(target), "old copy");
  EXPECT_EQ(Stat(target).st_ino, oldInode);
  // e_ holds only the old target, so the partly written temporary was removed.
  EXPECT_EQ(Listing(e_), std::vector<std::string>{"big.bin"});

  // Cancelled before the first byte, too.
  EXPECT_EQ(ops_.CopyFile("C:\\big.bin", "E:\\new.bin", [](std::uint64_t, std::uint64_t) { return false; }), ECANCELED);
  // An early cancel creates no target and leaves no temporary.
  EXPECT_EQ(Listing(e_), std::vector<std::string>{"big.bin"});
}

// Each case changes the source at the start of a pass. A change in the first pass only leads to a
// second pass whose result is kept. A change in both passes ends with kCopySourceChanged and the
// old target untouched, and there is never a third pass.
TEST_F(FileOperationsTest, ASourceChangedWhileCopiedIsCopiedOnceMoreThenLeftOut) {
  // Appends one byte: "first text" becomes "first text+".
  const auto grow = [](const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_EQ(::write(fd, "+", 1), 1);
    ::close(fd);
  };
  // Cuts off the last byte: "first text" becomes "first tex".
  const auto shrink = [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), Stat(path).st_size - 1), 0); };
  // The same size, written in place: only the modification time tells.
  const auto rewrite = [](const std::string& path) {
    // UTIME_OMIT leaves atime as it is, and mtime moves 10 s ahead, so only the time shows the
    // change.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {Stat(path).st_mtim.tv_sec + 10, 0}};
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_EQ(::pwrite(fd, "F", 1, 0), 1);
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
  };
  // A new file renamed over it: the open one stays whole.
  const auto replace = [this](const std::string& path) {
    // The copy already has the old file open, so one pass copies "first text" and the new file is
    // not seen.
    Write("new.txt", "new");
    ASSERT_EQ(::rename(C("new.txt").c_str(), path.c_str()), 0);
  };
  // For each case: whether the change is made on every pass, the expected error, the expected
  // number of passes, and the expected target content.
  const struct {
    const char* name;
    std::function<void(const std::string&)> change;
    bool everyPass;
    int error;
    int passes;
    const char* target;
  } cases[] = {
      {"grows", grow, false, 0, 2, "first text+"},
      {"shrinks", shrink, false, 0, 2, "first tex"},
      {"is rewritten", rewrite, false, 0, 2, "First text"},
      {"grows on both passes", grow, true, kCopySourceChanged, 2, "old copy"},
      {"shrinks on both passes", shrink, true, kCopySourceChanged, 2, "old copy"},
      {"is rewritten on both passes", rewrite, true, kCopySourceChanged, 2, "old copy"},
      {"is replaced", replace, false, 0, 1, "first text"},
  };
  // Every case writes the source and the target afresh, so no case depends on another.
  for (const auto& c : cases) {
    // Writing to C drive gives a host path for the change functions to use.
    const std::string source = Write("src.txt", "first text");
    const std::string target = dir_.WriteFile("e/src.txt", "old copy");
    int passes = 0;
    // passes counts the callback calls made with done == 0. Because of short-circuit evaluation,
    // passes++ runs only in those calls.
    const int err = ops_.CopyFile("C:\\src.txt", "E:\\src.txt", [&](std::uint64_t done, std::uint64_t) {
      // Each pass starts with no bytes done; the change comes after the
      // copy has taken the source's size and time.
      if (done == 0 && (passes++ == 0 || c.everyPass)) c.change(source);
      return true;
    });
    // The expected code is 0 when the second pass is clean, and kCopySourceChanged when the source
    // changed in both passes.
    EXPECT_EQ(err, c.error) << c.name;
    EXPECT_EQ(passes, c.passes) << c.name;
    // After a give-up the target still reads "old copy": the target is replaced only by a copy
    // made from a source that did not change.
    EXPECT_EQ(test::TempDir::ReadFile(target), c.target) << c.name;
    EXPECT_EQ(Listing(e_), std::vector<std::string>{"src.txt"}) << c.name << ": no temporary file left";
  }
}

// Each failure must leave e_ as it was, with no temporary name left in it.
TEST_F(FileOperationsTest, FailureLeavesNoTemporary) {
  Write("a.txt", "a");
  // The target name is taken by a directory, so the copy fails with some nonzero error.
  dir_.MakeDir("e/target.txt");  // a directory where the file should go
  EXPECT_NE(ops_.CopyFile("C:\\a.txt", "E:\\target.txt"), 0);
  EXPECT_EQ(Listing(e_), std::vector<std::string>{"target.txt"});
  // The source is missing. On the next lines, the target's parent is missing and then the drive
  // letter Q is not mapped; all three give ENOENT.
  EXPECT_EQ(ops_.CopyFile("C:\\missing.txt", "E:\\x.txt"), ENOENT);
  EXPECT_EQ(ops_.CopyFile("C:\\a.txt", "E:\\no\\such\\dir\\x.txt"), ENOENT);
  EXPECT_EQ(ops_.CopyFile("C:\\a.txt", "Q:\\x.txt"), ENOENT);
  dir_.MakeDir("c/dir");
  // A directory as the source is refused with EISDIR and is not copied.
  EXPECT_EQ(ops_.CopyFile("C:\\dir", "E:\\dir"), EISDIR);
  ASSERT_EQ(::mkfifo(C("fifo").c_str(), 0600), 0);
  // A FIFO is refused with EOPNOTSUPP instead of being opened for reading.
  EXPECT_EQ(ops_.CopyFile("C:\\fifo", "E:\\fifo"), EOPNOTSUPP);  // never blocks on it
}

TEST_F(FileOperationsTest, ReadOnlyTargetIsReplacedAndGetsSourceAttributesPlusArchive) {
  const std::string src = Write("doc.txt", "new");
  const std::string target = dir_.WriteFile("e/doc.txt", "old");
  // A read-only, hidden target must still be replaced by the copy.
  ASSERT_EQ(ops_.SetAttributes("E:\\doc.txt", kAttrReadOnly | kAttrHidden), 0);
  // S without A is stored on the source, so a copied A could only come from an explicit request.
  ASSERT_EQ(ops_.SetAttributes("C:\\doc.txt", kAttrSystem), 0);  // the source's A is cleared
  // Without user xattrs S cannot be stored, so the checks that follow expect less.
  const bool xattrs = (Attributes("C:\\doc.txt") & kAttrSystem) != 0;

  // The target is named in another case; the existing doc.txt is replaced and keeps its name.
  ASSERT_EQ(ops_.CopyFile("C:\\doc.txt", "E:\\DOC.TXT"), 0);  // case-insensitive: the same target
  EXPECT_EQ(test::TempDir::ReadFile(target), "new");
  if (xattrs) {
    EXPECT_EQ(Attributes("E:\\doc.txt"), kAttrSystem);  // the source's attributes came along
  }
  // What the engine then does: the source's attributes plus archive.
  ASSERT_EQ(ops_.SetAttributes("E:\\doc.txt", Attributes("C:\\doc.txt") | kAttrArchive), 0);
  EXPECT_EQ(Attributes("E:\\doc.txt"), (xattrs ? kAttrSystem : 0u) | kAttrArchive);
  EXPECT_EQ(Listing(e_), std::vector<std::string>{"doc.txt"});

  // The same in one pass: the attributes given with the copy.
  const std::uint32_t wanted = kAttrReadOnly | kAttrSystem | kAttrArchive;
  // The fourth argument sets the target's attributes as part of the copy itself.
  ASSERT_EQ(ops_.CopyFile("C:\\doc.txt", "E:\\doc.txt", {}, wanted), 0);
  // Without xattrs only R and A remain: R is shown by missing write bits, and A is what a file
  // reports when nothing is stored.
  EXPECT_EQ(Attributes("E:\\doc.txt"), xattrs ? wanted : kAttrReadOnly | kAttrArchive);
  EXPECT_EQ(Stat(target).st_mode & 0222, 0u);
}

// The copy replaces the name with a new file instead of writing through it, so a second hard link
// keeps the old content.
TEST_F(FileOperationsTest, HardLinkedTargetKeepsItsOtherLink) {
  Write("f.txt", "new content");
  const std::string target = dir_.WriteFile("e/f.txt", "precious");
  ASSERT_EQ(::link(target.c_str(), E("other-link").c_str()), 0);
  ASSERT_EQ(ops_.CopyFile("C:\\f.txt", "E:\\f.txt"), 0);
  EXPECT_EQ(test::TempDir::ReadFile(target), "new content");
  EXPECT_EQ(test::TempDir::ReadFile(E("other-link")), "precious");
  // Delete unlinks the name, and the other link's data is untouched.
  ASSERT_EQ(ops_.DeleteFile("E:\\f.txt"), 0);
  ASSERT_EQ(::link(E("other-link").c_str(), E("f.txt").c_str()), 0);
  // The name differs only in case and still finds f.txt, which is unlinked without being
  // truncated.
  ASSERT_EQ(ops_.DeleteFile("E:\\F.TXT"), 0);  // delete never truncates
  EXPECT_EQ(test::TempDir::ReadFile(E("other-link")), "precious");
}

// The link text is copied as it is, without following the link, so a dangling link copies too.
TEST_F(FileOperationsTest, SymlinksAreCopiedAsLinks) {
  Write("real.txt", "x");
  ASSERT_EQ(::symlink("real.txt", C("link").c_str()), 0);
  ASSERT_EQ(::symlink("/nonexistent/target", C("dangling").c_str()), 0);
  ASSERT_EQ(ops_.CopyFile("C:\\link", "E:\\link"), 0);
  ASSERT_EQ(ops_.CopyFile("C:\\dangling", "E:\\dangling"), 0);
  // The buffer is zeroed so that readlink's unterminated result reads as a C string, as long as it
  // is shorter than 64 bytes.
  char buf[64] = {};
  ASSERT_GT(::readlink(E("link").c_str(), buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "real.txt");
  EXPECT_TRUE(S_ISLNK(Stat(E("dangling")).st_mode));
}

TEST_F(FileOperationsTest, SparseFilesKeepTheirHoles) {
  const std::string src = C("sparse.img");
  {
    const int fd = ::open(src.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
    // Writes at 64 MiB - 4, so the file is 64 MiB long with a hole between "head" and "tail".
    ASSERT_EQ(::pwrite(fd, "tail", 4, (64 << 20) - 4), 4);
    ::close(fd);
  }
  // If the source did not become sparse here, there is no hole for the copy to keep, so the test
  // is skipped.
  if ((Attributes("C:\\sparse.img") & kAttrSparse) == 0) GTEST_SKIP() << "file system without holes";
  ASSERT_EQ(ops_.CopyFile("C:\\sparse.img", "E:\\sparse.img"), 0);
  const struct stat st = Stat(E("sparse.img"));
  EXPECT_EQ(st.st_size, 64 << 20);
  // Less than 1 MiB allocated for a 64 MiB file, so the hole was not filled with zeros.
  EXPECT_LT(st.st_blocks * 512, 1 << 20);
  const std::string copy = test::TempDir::ReadFile(E("sparse.img"));
  EXPECT_EQ(copy.substr(0, 4), "head");
  EXPECT_EQ(copy.substr(copy.size() - 4), "tail");
  // A byte inside the hole reads back as zero.
  EXPECT_EQ(copy[1 << 20], '\0');
}

TEST_F(FileOperationsTest, MoveInPlaceOrRefused) {
  Write("m.txt", "move me");
  Write("exists.txt", "keep");
  bool inPlace = false;
  std::uint64_t reported = 0;
  ASSERT_EQ(ops_.MoveFile(
                "C:\\m.txt", "C:\\moved.txt",
                [&](std::uint64_t done, std::uint64_t) {
                  reported = done;
                  return true;
                },
                &inPlace),
            0);
  EXPECT_TRUE(inPlace);
  // "move me" is 7 bytes, and a rename in place still reports the full size as done.
  EXPECT_EQ(reported, 7u);
  EXPECT_EQ(test::TempDir::ReadFile(C("moved.txt")), "move me");
  // An existing target makes the move fail with EEXIST, and the target keeps its content.
  EXPECT_EQ(ops_.MoveFile("C:\\moved.txt", "C:\\exists.txt"), EEXIST);  // never replaces
  EXPECT_EQ(test::TempDir::ReadFile(C("exists.txt")), "keep");
  EXPECT_EQ(ops_.MoveFile("C:\\gone.txt", "C:\\x.txt"), ENOENT);
}

TEST_F(FileOperationsTest, MoveAcrossFileSystemsCopiesThenDeletes) {
  // /dev/shm is a tmpfs on Linux: another file system than the temp dir's.
  char pattern[] = "/dev/shm/vellory2-move-XXXXXX";
  // mkdtemp replaces the XXXXXX in pattern with the directory it created.
  if (::mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no /dev/shm";
  const std::string other = pattern;
  struct stat a {
  }, b{};
  ::stat(other.c_str(), &a);
  ::stat(c_.c_str(), &b);
  // An equal st_dev means both paths are on one file system, where a move would be a rename, so
  // the test is skipped.
  if (a.st_dev == b.st_dev) {
    ::rmdir(other.c_str());
    GTEST_SKIP() << "same file system";
  }
  const std::string src = Write("cross.txt", "across");
  bool inPlace = true;
  // Called with host paths, because /dev/shm has no drive letter.
  EXPECT_EQ(MoveHostFile(src, other + "/cross.txt", {}, &inPlace), 0);
  EXPECT_FALSE(inPlace);
  EXPECT_EQ(test::TempDir::ReadFile(other + "/cross.txt"), "across");
  // After the copy the source is deleted, which completes the move.
  EXPECT_NE(::access(src.c_str(), F_OK), 0);
  ::unlink((other + "/cross.txt").c_str());
  ::rmdir(other.c_str());
}

TEST_F(FileOperationsTest, TargetsFoundWithoutRegardToCaseAsTheDirectoryChanges) {
  Write("src.txt", "new");
  dir_.WriteFile("e/dst/Report.txt", "old");
  // REPORT.TXT finds Report.txt; the content is replaced and the name on disk keeps its case.
  ASSERT_EQ(ops_.CopyFile("C:\\src.txt", "E:\\dst\\REPORT.TXT"), 0);
  EXPECT_EQ(test::TempDir::ReadFile(E("dst/Report.txt")), "new");
  // New names are created with the exact case given.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ops_.CopyFile("C:\\src.txt", "E:\\dst\\New" + std::to_string(i)), 0);
  // DST and new1 find dst and New1, including a name that this program created itself.
  ASSERT_EQ(ops_.CopyFile("C:\\src.txt", "E:\\DST\\new1"), 0);  // one the program made itself
  // Another program adds a name: the directory changed, so it is read again.
  dir_.WriteFile("e/dst/Other.txt", "other");
  // Setting the directory's mtime to a past value makes it differ from any time seen before, so
  // the directory is read again.
  const struct timeval past[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimes(E("dst").c_str(), past), 0);
  // other.TXT finds Other.txt, which another program added.
  ASSERT_EQ(ops_.CopyFile("C:\\src.txt", "E:\\dst\\other.TXT"), 0);
  // A removed name is not found again.
  ASSERT_EQ(ops_.DeleteFile("E:\\dst\\report.txt"), 0);
  // The deleted name is no longer found, so report.txt is created with the case given.
  ASSERT_EQ(ops_.CopyFile("C:\\src.txt", "E:\\dst\\report.txt"), 0);
  EXPECT_EQ(Listing(E("dst")), (std::vector<std::string>{"New0", "New1", "New2", "Other.txt", "report.txt"}));

  // Two names of the same letters: the exact one is still found first.
  dir_.WriteFile("e/dst/x.txt", "lower");
  dir_.WriteFile("e/dst/X.TXT", "upper");
  const struct timeval later[2] = {{1100000000, 0}, {1100000000, 0}};
  // The mtime changes again, so the next lookup reads the directory's new names.
  ASSERT_EQ(::utimes(E("dst").c_str(), later), 0);
  ASSERT_EQ(ops_.CopyFile("C:\\src.txt", "E:\\dst\\fresh"), 0);  // reads the directory's names again
  // The exact name x.txt is chosen over X.TXT.
  ASSERT_EQ(ops_.CopyFile("C:\\src.txt", "E:\\dst\\x.txt"), 0);
  EXPECT_EQ(test::TempDir::ReadFile(E("dst/x.txt")), "new");
  EXPECT_EQ(test::TempDir::ReadFile(E("dst/X.TXT")), "upper");
  // No entry matches x.TXT exactly, so the least of the case-insensitive matches is taken, which
  // is X.TXT.
  ASSERT_EQ(ops_.CopyFile("C:\\src.txt", "E:\\dst\\x.TXT"), 0);  // no exact name: the least one
  EXPECT_EQ(test::TempDir::ReadFile(E("dst/X.TXT")), "new");
}

TEST_F(FileOperationsTest, DirectoriesAndDeletes) {
  EXPECT_EQ(ops_.CreateDirectory("E:\\New"), 0);
  // New already exists, and names are compared without regard to case, so this gives EEXIST.
  EXPECT_EQ(ops_.CreateDirectory("E:\\new"), EEXIST);  // the same name without regard to case
  // A parent that does not exist gives ENOENT; parents are not created.
  EXPECT_EQ(ops_.CreateDirectory("E:\\a\\b"), ENOENT);
  dir_.WriteFile("e/New/file", "x");
  // RemoveDirectory refuses a directory that still holds a file, with ENOTEMPTY.
  EXPECT_EQ(ops_.RemoveDirectory("E:\\NEW"), ENOTEMPTY);
  // DeleteFile refuses a directory, with EISDIR.
  EXPECT_EQ(ops_.DeleteFile("E:\\new"), EISDIR);
  EXPECT_EQ(ops_.DeleteFile("E:\\new\\FILE"), 0);
  EXPECT_EQ(ops_.RemoveDirectory("E:\\new"), 0);
  // Once its file is deleted the directory can be removed, and e_ is empty again.
  EXPECT_EQ(Listing(e_), std::vector<std::string>{});
  EXPECT_EQ(ops_.DeleteFile("E:\\missing"), ENOENT);
}

}  // namespace
}  // namespace v2
