/*
 * Exercises the Windows-style directory search over a temporary drive table. Each test writes
 * files under drive C's host folder through the fixture, runs DirectoryEnumerator's Find on a spec
 * such as C:\Data\*.*, and checks the returned status, entry names and per-entry fields. Separate
 * tests cover wildcard matching, the versions folder at a drive root, derived versus stored
 * attributes, names that cannot be shown, file identity, link handling, early stop from a visitor
 * and access errors. Results are compared sorted by name, or by position where order is the point.
 */
#include "platform/directory_enumerator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "drive_fixture.h"
#include "platform/file_attributes.h"

namespace v2 {
namespace {

// Adds one helper so most tests compare a plain sorted list of names rather than whole results.
class EnumeratorTest : public test::DriveFixture {
 protected:
  // Runs Find with default options and checks the status against the caller's expectation, tagging
  // any failure with the spec. It returns the names sorted in byte order, so uppercase names come
  // before lowercase ones, as the expected vectors below assume.
  std::vector<std::string> Names(const std::string& spec, FindStatus expected = FindStatus::kOk) {
    const FindResult r = DirectoryEnumerator(files_).Find(spec);
    EXPECT_EQ(r.status, expected) << spec;
    std::vector<std::string> names;
    for (const FindEntry& e : r.entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(EnumeratorTest, SpecsWithWindowsWildcards) {
  // Five files with mixed case and dot counts, plus a subfolder, give each wildcard something to
  // match and something to miss.
  for (const char* n : {"a.doc", "B.DOC", "c.docx", "README", "x.y.z"}) Write(std::string("Data/") + n, "1");
  dir_.MakeDir("c/Data/Sub");
  using V = std::vector<std::string>;
  // *.* matches every name, including README with no dot and x.y.z with two; a folder below the
  // root lists . and .. as well.
  EXPECT_EQ(Names("C:\\Data\\*.*"), (V{".", "..", "B.DOC", "README", "Sub", "a.doc", "c.docx", "x.y.z"}));
  // Matching ignores case in both the folder part and the pattern, so data finds Data and *.doc
  // picks up B.DOC. c.docx is left out because the extension must match whole.
  EXPECT_EQ(Names("C:\\data\\*.doc"), (V{"B.DOC", "a.doc"}));
  // ? stands for exactly one character, so only the one-letter stems match.
  EXPECT_EQ(Names("C:\\Data\\?.DOC"), (V{"B.DOC", "a.doc"}));
  // *. matches only names with no dot, which here are README, Sub and the . and .. entries.
  EXPECT_EQ(Names("C:\\Data\\*."), (V{".", "..", "README", "Sub"}));
  EXPECT_EQ(Names("C:\\Data\\readme"), (V{"README"}));  // a literal name finds one entry
  // A folder that exists but has no match gives kFileNotFound. A missing parent, a parent that is
  // a file, a wildcard in the folder part or an unmapped drive letter each give kPathNotFound
  // instead.
  EXPECT_EQ(Names("C:\\Data\\*.pdf", FindStatus::kFileNotFound), V{});
  EXPECT_EQ(Names("C:\\Data\\none.txt", FindStatus::kFileNotFound), V{});
  EXPECT_EQ(Names("C:\\Nowhere\\*.*", FindStatus::kPathNotFound), V{});
  EXPECT_EQ(Names("C:\\Data\\README\\*.*", FindStatus::kPathNotFound), V{});
  EXPECT_EQ(Names("C:\\Da*\\*.*", FindStatus::kPathNotFound), V{});
  EXPECT_EQ(Names("Q:\\*.*", FindStatus::kPathNotFound), V{});
  // A drive root lists no "." and "..".
  EXPECT_EQ(Names("C:\\*.*"), (V{"Data"}));
}

// The versions folder at a drive root is never data; anywhere else it is.
TEST_F(EnumeratorTest, TheVersionsFolderAtADriveRootIsNeverListed) {
  // The versions folder is made both at C's root and one level down, with a nested entry in the
  // root one so the listing below it has something to show.
  dir_.MakeDir("c/.Vellory2Versions/2026-12-13 023000");
  dir_.MakeDir("c/Data/.Vellory2Versions");
  Write("Data/a.txt", "1");
  using V = std::vector<std::string>;
  // At the root the folder is left out of *.* listings.
  EXPECT_EQ(Names("C:\\*.*"), (V{"Data"}));
  // Neither a pattern that would match it nor its exact name in any case finds it there, so these
  // searches report kFileNotFound rather than an empty success.
  EXPECT_EQ(Names("C:\\.*", FindStatus::kFileNotFound), V{});
  EXPECT_EQ(Names("C:\\.Vellory2Versions", FindStatus::kFileNotFound), V{});
  EXPECT_EQ(Names("C:\\.VELLORY2VERSIONS", FindStatus::kFileNotFound), V{});
  // The same name one level down is ordinary data and is listed.
  EXPECT_EQ(Names("C:\\Data\\*.*"), (V{".", "..", ".Vellory2Versions", "a.txt"}));
  // Below it, a path reached by hand is no listing of the folder itself.
  EXPECT_EQ(Names("C:\\.Vellory2Versions\\*.*"), (V{".", "..", "2026-12-13 023000"}));
}

// Builds one entry of each kind (regular file, directory, link, dot-file, FIFO) and checks the
// fields Find fills in for each, with short names turned on.
TEST_F(EnumeratorTest, EntryFields) {
  const std::string file = Write("Data/Report 2024.txt", "hello world");
  dir_.MakeDir("c/Data/Dir");
  // The link target is relative, so it resolves inside Data.
  ASSERT_EQ(::symlink("Report 2024.txt", C("Data/link").c_str()), 0);
  Write("Data/.hidden", "");
  ASSERT_EQ(::mkfifo(C("Data/fifo").c_str(), 0600), 0);
  // utimes takes the access time first and the modification time second, in microseconds; 500000
  // microseconds should come back as 500000000 nanoseconds in writeTime.
  const struct timeval times[2] = {{1600000000, 0}, {1700000000, 500000}};
  ASSERT_EQ(::utimes(file.c_str(), times), 0);
  // Mode 0444 leaves no write bit, which should map to kAttrReadOnly.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);

  FindOptions options;
  options.shortNames = true;
  const FindResult r = DirectoryEnumerator(files_).Find("C:\\Data\\*.*", options);
  ASSERT_EQ(r.status, FindStatus::kOk);
  // Looks up an entry by name. A missing name records a failure and yields a default FindEntry, so
  // the later checks still run.
  const auto find = [&](const std::string& name) {
    const auto it =
        std::find_if(r.entries.begin(), r.entries.end(), [&](const FindEntry& e) { return e.name == name; });
    EXPECT_NE(it, r.entries.end()) << name;
    return it == r.entries.end() ? FindEntry{} : *it;
  };
  // Guards the two index reads below; with dotEntries left at its default, . and .. come first,
  // ahead of the real entries.
  ASSERT_GE(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].name, ".");
  EXPECT_EQ(r.entries[1].name, "..");
  EXPECT_EQ(r.entries[0].attributes & kAttrDirectory, kAttrDirectory);

  const FindEntry report = find("Report 2024.txt");
  EXPECT_EQ(report.size, 11u);
  // A regular file also carries kAttrArchive, so read-only shows up as the two bits together.
  EXPECT_EQ(report.attributes, kAttrReadOnly | kAttrArchive);
  EXPECT_EQ(report.writeTime.tv_sec, 1700000000);
  EXPECT_EQ(report.writeTime.tv_nsec, 500000000);
  EXPECT_EQ(report.accessTime.tv_sec, 1600000000);
  EXPECT_EQ(report.accessTime.tv_nsec, 0);
  // Traced: the stem uppercased with its space dropped is REPORT2024, the first six characters are
  // REPORT, then ~1 and the extension, giving REPORT~1.TXT.
  EXPECT_EQ(report.shortName, "REPORT~1.TXT");

  const FindEntry dir = find("Dir");
  // A directory gets only kAttrDirectory with no archive bit, a size of zero and an empty short
  // name.
  EXPECT_EQ(dir.attributes, kAttrDirectory);
  EXPECT_EQ(dir.size, 0u);
  EXPECT_EQ(dir.shortName, "");
  // The link is reported as a reparse point only, not as the file it names. A leading dot makes a
  // name hidden, and a FIFO carries the system bit, checked by mask so other bits may join it.
  EXPECT_EQ(find("link").attributes, kAttrReparsePoint);
  EXPECT_EQ(find(".hidden").attributes, kAttrHidden | kAttrArchive);
  EXPECT_EQ(find("fifo").attributes & kAttrSystem, kAttrSystem);
}

// Attributes set on the host file are stored with it. Find reports those stored bits by default
// and falls back to bits derived from the file itself when storedAttributes is off.
TEST_F(EnumeratorTest, StoredAttributesOnRequest) {
  const std::string file = Write("Data/marked.txt", "x");
  ASSERT_EQ(SetHostAttributes(file, kAttrSystem), 0);
  std::uint32_t viaPath = 0;
  ASSERT_EQ(GetHostAttributes(file, viaPath), 0);
  // Where stored bits do not round-trip on this file system, the test is skipped rather than
  // failed.
  if (viaPath != kAttrSystem) GTEST_SKIP() << "no user xattrs here";
  FindResult r = DirectoryEnumerator(files_).Find("C:\\Data\\marked.txt");
  ASSERT_EQ(r.entries.size(), 1u);
  // The stored value replaces the derived one entirely: kAttrSystem alone, with no archive bit.
  EXPECT_EQ(r.entries[0].attributes, kAttrSystem);
  FindOptions derivedOnly;
  derivedOnly.storedAttributes = false;
  r = DirectoryEnumerator(files_).Find("C:\\Data\\*.txt", derivedOnly);
  ASSERT_EQ(r.entries.size(), 1u);
  // Derived only, a fresh writable file shows just kAttrArchive.
  EXPECT_EQ(r.entries[0].attributes, kAttrArchive);
}

// Stored bits read later, one entry at a time, must equal those read with
// the directory, or a filter or a copy would see another file.
TEST_F(EnumeratorTest, StoredBitsReadLaterEqualThoseReadAtOnce) {
  // A probe file first checks that stored bits round-trip here; otherwise the comparison below
  // would prove nothing.
  const std::string probe = Write("Data/probe", "x");
  ASSERT_EQ(SetHostAttributes(probe, kAttrHidden), 0);
  std::uint32_t viaPath = 0;
  ASSERT_EQ(GetHostAttributes(probe, viaPath), 0);
  if (viaPath != kAttrHidden) GTEST_SKIP() << "no user xattrs here";

  struct Case {
    const char* name;
    std::uint32_t set;  // 0xffffffff: leave as written
  };
  // Each case leaves its file with a different attribute set, including zero, so a mix-up between
  // entries shows as a mismatch.
  const Case cases[] = {
      {"plain.txt", 0xffffffffu},
      {"hidden-system.txt", kAttrHidden | kAttrSystem | kAttrArchive},
      {"archive-cleared.txt", 0},
      {"changed-after-clearing.txt", 0},
      {"read-only-hidden.txt", kAttrReadOnly | kAttrHidden},
  };
  for (const Case& c : cases) {
    const std::string path = Write(std::string("Data/") + c.name, "data");
    if (c.set != 0xffffffffu) {
      ASSERT_EQ(SetHostAttributes(path, c.set), 0) << c.name;
    }
  }
  // The modification time moves after the bits were cleared. bits() below expects this file to
  // show kAttrArchive again, while archive-cleared.txt stays at zero.
  const struct timeval later[2] = {{1800000000, 0}, {1800000000, 0}};
  ASSERT_EQ(::utimes(C("Data/changed-after-clearing.txt").c_str(), later), 0);
  ASSERT_EQ(::mkdir(C("Data/system-dir").c_str(), 0755), 0);
  ASSERT_EQ(SetHostAttributes(C("Data/system-dir"), kAttrDirectory | kAttrSystem), 0);
  ASSERT_EQ(::symlink("plain.txt", C("Data/link").c_str()), 0);

  // Two searches of the same folder: one with storedAttributes off leaves stored bits pending, the
  // other reads them at once. Both leave out . and .. so the counts line up.
  FindOptions deferred;
  deferred.storedAttributes = false;
  deferred.dotEntries = false;
  FindOptions atOnce;
  atOnce.dotEntries = false;
  const FindResult eager = DirectoryEnumerator(files_).Find("C:\\Data\\*.*", atOnce);
  FindResult lazy = DirectoryEnumerator(files_).Find("C:\\Data\\*.*", deferred);
  ASSERT_EQ(lazy.entries.size(), eager.entries.size());
  // Five cases plus system-dir, link and the probe file give eight entries.
  ASSERT_EQ(eager.entries.size(), std::size(cases) + 3);
  for (FindEntry& e : lazy.entries) {
    const auto same =
        std::find_if(eager.entries.begin(), eager.entries.end(), [&](const FindEntry& f) { return f.name == e.name; });
    ASSERT_NE(same, eager.entries.end()) << e.name;
    EXPECT_FALSE(same->storedPending) << e.name;
    EXPECT_EQ(e.storedPending, e.name != "link") << e.name;  // a link keeps no bits of its own
    // Completing a pending entry from its parent folder's host path must yield exactly the bits
    // the eager search reported, and it clears the pending flag.
    CompleteStoredAttributes(C("Data"), e);
    EXPECT_FALSE(e.storedPending) << e.name;
    EXPECT_EQ(e.attributes, same->attributes) << e.name;
  }
  // Returns all ones for a name that is not listed, a value no case expects, so a missing entry
  // fails its check.
  const auto bits = [&](const char* name) {
    for (const FindEntry& e : eager.entries)
      if (e.name == name) return e.attributes;
    return 0xffffffffu;
  };
  // The cases differ from one another, so equal results mean something.
  EXPECT_EQ(bits("plain.txt"), kAttrArchive);
  EXPECT_EQ(bits("archive-cleared.txt"), 0u);
  EXPECT_EQ(bits("changed-after-clearing.txt"), kAttrArchive);
  EXPECT_EQ(bits("read-only-hidden.txt"), kAttrReadOnly | kAttrHidden);
  EXPECT_EQ(bits("system-dir"), kAttrDirectory | kAttrSystem);
}

// A host name holding a backslash cannot be a Windows name. Find leaves it out of entries and
// lists it in unrepresentable, still with status kOk.
TEST_F(EnumeratorTest, BackslashNamesAreReportedNotDropped) {
  Write("Data/ok.txt", "1");
  Write("Data/bad\\name.txt", "2");
  const FindResult r = DirectoryEnumerator(files_).Find("C:\\Data\\*.txt");
  EXPECT_EQ(r.status, FindStatus::kOk);
  ASSERT_EQ(r.entries.size(), 1u);
  EXPECT_EQ(r.entries[0].name, "ok.txt");
  EXPECT_EQ(r.unrepresentable, std::vector<std::string>{"bad\\name.txt"});
}

// Each entry says which file it is, so a directory met under another path
// is known; a link is its own file, not the one it points to.
TEST_F(EnumeratorTest, EntriesCarryTheIdentityOfTheirFile) {
  Write("Data/a.txt", "a");
  dir_.MakeDir("c/Data/Dir");
  ASSERT_EQ(::symlink("Dir", C("Data/link").c_str()), 0);
  const FindResult r = DirectoryEnumerator(files_).Find("C:\\Data\\*.*");
  ASSERT_EQ(r.status, FindStatus::kOk);
  // Each entry's identity must equal the device and inode that lstat reports for the name itself,
  // so for link it is the link, not Dir.
  for (const FindEntry& e : r.entries) {
    struct stat st {};
    ASSERT_EQ(::lstat(C("Data/" + e.name).c_str(), &st), 0) << e.name;
    EXPECT_EQ(e.identity, (FileIdentity{st.st_dev, st.st_ino})) << e.name;
  }
  // HostFileIdentity, by contrast, follows links, so the link and its target compare equal. A
  // missing path yields a value that tests false.
  EXPECT_EQ(HostFileIdentity(C("Data/link")), HostFileIdentity(C("Data/Dir"))) << "the path's identity follows links";
  EXPECT_FALSE(HostFileIdentity(C("Data/none")));
}

// A directory that may not be a link as its last component: a link there is
// no directory, whatever it points to.
TEST_F(EnumeratorTest, ALinkIsNoDirectoryUnlessFollowed) {
  // Writing inside Dir creates it; link points at it by relative name.
  Write("Data/Dir/inside.txt", "x");
  ASSERT_EQ(::symlink("Dir", C("Data/link").c_str()), 0);
  FindOptions noLink;
  noLink.followLink = false;
  const auto names = [](const FindResult& r) {
    std::vector<std::string> out;
    for (const FindEntry& e : r.entries) out.push_back(e.name);
    return out;
  };
  // Searching the host folder directly with followLink off fails with kPathNotFound and ENOTDIR
  // when the last component is a link. The visitor accepts everything, so only the path check
  // decides.
  FindResult r = FindInHostDirectory(C("Data/link"), "*.*", false, noLink, [](FindEntry&) { return true; });
  EXPECT_EQ(r.status, FindStatus::kPathNotFound);
  EXPECT_EQ(r.error, ENOTDIR);
  // Through Find with default options the link is entered and its contents listed. names keeps
  // Find's order, so . and .. come first.
  r = DirectoryEnumerator(files_).Find("C:\\Data\\link\\*.*");
  EXPECT_EQ(names(r), (std::vector<std::string>{".", "..", "inside.txt"}));
  // Turning followLink off does not stop an ordinary directory from being listed.
  r = DirectoryEnumerator(files_).Find("C:\\Data\\Dir\\*.*", noLink);
  EXPECT_EQ(names(r), (std::vector<std::string>{".", "..", "inside.txt"}));
}

TEST_F(EnumeratorTest, VisitorCanStop) {
  for (int i = 0; i < 5; ++i) Write("Data/f" + std::to_string(i), "");
  int seen = 0;
  // The visitor returns false on its second call, which ends the walk. Entries handed to a visitor
  // are not collected, so the result stays empty.
  const FindResult r = DirectoryEnumerator(files_).Find("C:\\Data\\f*", {}, [&](FindEntry&) { return ++seen < 2; });
  EXPECT_EQ(seen, 2);
  EXPECT_TRUE(r.entries.empty());
}

TEST_F(EnumeratorTest, AccessDeniedIsItsOwnStatus) {
  // Mode 0 on the folder denies a search. The temp root is set to 0755 so that the failure comes
  // from Locked, not from a folder above it.
  dir_.MakeDir("c/Locked");
  ASSERT_EQ(::chmod(C("Locked").c_str(), 0), 0);
  ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
  const auto find = [&] { return DirectoryEnumerator(files_).Find("C:\\Locked\\*.*"); };
  // Without root the check runs directly and expects kAccessDenied carrying EACCES.
  if (::geteuid() != 0) {
    const FindResult r = find();
    EXPECT_EQ(r.status, FindStatus::kAccessDenied);
    EXPECT_EQ(r.error, EACCES);
    return;
  }
  // Root reads every directory: look as an ordinary user does.
  const pid_t child = ::fork();
  // The child drops its group before its user, because setgid fails once the user id is no longer
  // root. Its exit status reports a pass (0), a failed drop (2) or a wrong result (1).
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const FindResult r = find();
    ::_exit(r.status == FindStatus::kAccessDenied && r.error == EACCES ? 0 : 1);
  }
  // The child leaves through _exit, which skips the test framework's teardown in that process; the
  // parent checks that the child ended normally with status 0.
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace v2
