/*
 * Checks that StatBatch and StatBatchPool, which stat many names of one directory together, give
 * the same answers as plain per-name calls. The fixture fills a directory with more names than one
 * batch holds: files of distinct sizes, one with a set modification time, a subdirectory, a
 * symbolic link to it and a name that does not exist. The first test compares each batch result
 * and error with fstatat at several depths. The second compares whole DirectoryEnumerator listings
 * made with and without a pool, over several patterns, with and without short names.
 */
#include "platform/stat_batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>

#include "drive_fixture.h"
#include "platform/directory_enumerator.h"

namespace v2 {
namespace {

class StatBatchTest : public test::DriveFixture {
 protected:
  // More names than a ring holds, of every kind, and one that is gone.
  std::vector<std::string> MakeDirectory() {
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i) {
      names.push_back("file " + std::to_string(i) + ".txt");
      // File i holds i bytes, so every size differs and a result given to the wrong name shows in
      // the size check.
      Write("Data/" + names.back(), std::string(std::size_t(i), 'x'));
    }
    // The second entry sets the modification time, and its nonzero microseconds make the
    // nanosecond comparison meaningful.
    const struct timeval times[2] = {{1600000000, 0}, {1700000000, 250000}};
    EXPECT_EQ(::utimes(C("Data/file 7.txt").c_str(), times), 0);
    dir_.MakeDir("c/Data/Dir");
    // The link is relative and points at Dir; because the reference call uses AT_SYMLINK_NOFOLLOW,
    // the batch must describe the link itself, not the directory.
    EXPECT_EQ(::symlink("Dir", C("Data/link").c_str()), 0);
    // Inserted mid-list, the special cases fall inside a batch rather than at its edge, and gone
    // must get its error at its own index.
    names.insert(names.begin() + 40, {"Dir", "link", "gone"});
    return names;
  }
};

// The ring answers what one call per name answers, in the names' order,
// across several submissions; and the same without a ring.
TEST_F(StatBatchTest, BatchesAnswerAsSingleCalls) {
  const std::vector<std::string> names = MakeDirectory();
  const int dirFd = ::open(C("Data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dirFd, 0);
  const unsigned mask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_INO;
  // The list holds 153 names, 150 files plus three, more than either nonzero depth.
  for (unsigned depth : {64u, 8u, 0u}) {
    StatBatch batch(depth);
    std::vector<struct statx> out;
    std::vector<int> errors;
    batch.Stat(dirFd, names, mask, out, errors);
    ASSERT_EQ(out.size(), names.size());
    ASSERT_EQ(errors.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      struct stat st {};
      // The expected error is errno taken right after fstatat, or 0 on success; for gone it is the
      // not-found error.
      const int expected = ::fstatat(dirFd, names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
      EXPECT_EQ(errors[i], expected) << names[i] << " depth " << depth;
      if (expected != 0) continue;
      EXPECT_EQ(out[i].stx_mode, st.st_mode) << names[i];
      EXPECT_EQ(out[i].stx_size, std::uint64_t(st.st_size)) << names[i];
      EXPECT_EQ(out[i].stx_ino, st.st_ino) << names[i];
      EXPECT_EQ(out[i].stx_mtime.tv_sec, st.st_mtim.tv_sec) << names[i];
      // The cast is needed because statx keeps nanoseconds as an unsigned 32-bit field.
      EXPECT_EQ(out[i].stx_mtime.tv_nsec, std::uint32_t(st.st_mtim.tv_nsec)) << names[i];
    }
  }
  ::close(dirFd);
}

// Listing through batches changes nothing a caller sees.
TEST_F(StatBatchTest, ListingsAreTheSameWithBatches) {
  MakeDirectory();
  // One pool serves every listing below, so reuse across calls is covered too.
  StatBatchPool pool(16);
  for (const char* pattern : {"*.*", "file 1*.txt", "D*", "FILE 7.TXT"})
    for (bool shortNames : {false, true}) {
      FindOptions plain;
      plain.shortNames = shortNames;
      FindOptions batched = plain;
      batched.statBatches = &pool;
      const std::string spec = std::string("C:\\Data\\") + pattern;
      const FindResult a = DirectoryEnumerator(files_).Find(spec, plain);
      const FindResult b = DirectoryEnumerator(files_).Find(spec, batched);
      // Entries are compared index by index, so the batched listing must keep the same order as
      // well as the same content.
      EXPECT_EQ(a.status, b.status) << spec;
      ASSERT_EQ(a.entries.size(), b.entries.size()) << spec;
      for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const FindEntry& x = a.entries[i];
        const FindEntry& y = b.entries[i];
        EXPECT_EQ(x.name, y.name) << spec;
        EXPECT_EQ(x.shortName, y.shortName) << spec;
        EXPECT_EQ(x.attributes, y.attributes) << x.name;
        EXPECT_EQ(x.size, y.size) << x.name;
        EXPECT_EQ(x.writeTime.tv_sec, y.writeTime.tv_sec) << x.name;
        EXPECT_EQ(x.writeTime.tv_nsec, y.writeTime.tv_nsec) << x.name;
        EXPECT_EQ(x.identity, y.identity) << x.name;
      }
    }
}

}  // namespace
}  // namespace v2
