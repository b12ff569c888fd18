/*
 * Tests reading the mount table and turning host directories into drive letters. Mountinfo text is
 * parsed into entries, the mount holding a path is found and classified, the mounts that deserve
 * letters are picked, and DriveTable::Discover combines them with a map file into letters from C
 * upward, recording each letter's origin and each unusable map line. Further tests cover media
 * mount points, volume and free-space queries on a real directory, syncing, and whether a file
 * system folds case, probed on a directory or judged by its type name.
 */
#include "platform/volume.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/drive_table.h"
#include "support/temp_dir.h"

namespace v2 {
namespace {

// The sample covers root ext4, proc, tmpfs, removable vfat with an escaped space, a read-only CD,
// two network mounts, a subdirectory of one device mounted deeper, a malformed line and an escaped
// backslash.
constexpr const char* kSample =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "25 22 0:21 / /proc rw,nosuid - proc proc rw\n"
    "30 22 0:25 / /tmp rw - tmpfs tmpfs rw\n"
    "41 22 8:17 / /media/anna/My\\040Stick rw shared:5 - vfat /dev/sdb1 rw\n"
    "42 22 11:0 / /media/anna/CDROM ro - iso9660 /dev/sr0 ro\n"
    "43 22 0:50 / /mnt/nas rw - nfs4 server:/export rw\n"
    "44 22 0:51 / /run/media/bob/Photos rw - fuse.sshfs bob@host:/photos rw\n"
    "45 22 8:33 / /mnt/data rw - xfs /dev/sdc1 rw\n"
    "46 45 8:33 /sub /mnt/data/deep/more rw - xfs /dev/sdc1 rw\n"
    "bad line without separator\n"
    "47 22 8:49 / /srv/x\\134y rw - ext4 /dev/sdd1 rw\n";

TEST(Volume, ParsesMountInfoWithEscapes) {
  const auto mounts = ParseMountInfo(kSample);
  // The malformed line is skipped, so ten entries remain and the last sample line is entry 9.
  ASSERT_EQ(mounts.size(), 10u);
  // The mountinfo octal escapes for space and backslash are decoded.
  EXPECT_EQ(mounts[3].mountPoint, "/media/anna/My Stick");
  EXPECT_EQ(mounts[3].fsType, "vfat");
  EXPECT_EQ(mounts[3].major, 8u);
  EXPECT_EQ(mounts[3].minor, 17u);
  EXPECT_EQ(mounts[5].source, "server:/export");
  EXPECT_EQ(mounts[8].root, "/sub");
  EXPECT_EQ(mounts[9].mountPoint, "/srv/x\\y");
}

TEST(Volume, DriveTypeFromMount) {
  const auto mounts = ParseMountInfo(kSample);
  // Only sdb (8:16 and its partitions) is removable in this sample.
  const RemovableProbe probe = [](unsigned major, unsigned minor) { return major == 8 && minor >= 16 && minor < 32; };
  const struct {
    const char* path;
    int type;
  } cases[] = {
      {"/home/anna", kDriveFixed},
      {"/tmp/x", kDriveRamDisk},
      {"/media/anna/My Stick/a", kDriveRemovable},
      {"/media/anna/CDROM", kDriveCdRom},
      {"/mnt/nas/share", kDriveRemote},
      {"/run/media/bob/Photos", kDriveRemote},
      {"/mnt/data/deep/more/x", kDriveFixed},
  };
  // tmpfs counts as a RAM disk, iso9660 as a CD-ROM, nfs4 and fuse.sshfs as remote, and xfs on a
  // non-removable device as fixed.
  for (const auto& c : cases) {
    const MountEntry* m = MountOf(mounts, c.path);
    ASSERT_NE(m, nullptr) << c.path;
    EXPECT_EQ(DriveTypeOf(*m, probe), c.type) << c.path;
  }
  // The deepest mount point wins, so the path belongs to the nested mount, not /mnt/data.
  EXPECT_EQ(MountOf(mounts, "/mnt/data/deep/more/x")->root, "/sub");
  // Matching is by whole path component: /tmpfoo is not under /tmp, so it falls to /.
  EXPECT_EQ(MountOf(mounts, "/tmpfoo")->mountPoint, "/");
}

TEST(Volume, VolumeMountsGetLettersFromD) {
  // The root, proc, tmpfs, the nested mount and the /srv mount are left out, and the rest come
  // back sorted by mount point.
  const auto points = RemovableVolumeMounts(ParseMountInfo(kSample));
  const std::vector<std::string> expected = {"/media/anna/CDROM", "/media/anna/My Stick", "/mnt/data", "/mnt/nas",
                                             "/run/media/bob/Photos"};
  EXPECT_EQ(points, expected);

  // The map file sets E and reserves F; mapped roots get no second letter.
  const DriveTable table = DriveTable::Discover(points,
                                                "[Drives]\r\n"
                                                "E=/mnt/nas\r\n"
                                                "F=\r\n"
                                                "; a comment\n"
                                                "bogus=line\n"
                                                "Z=relative/ignored\n");
  EXPECT_EQ(*table.Root('C'), "/");
  EXPECT_EQ(*table.Root('D'), "/media/anna/CDROM");
  EXPECT_EQ(*table.Root('E'), "/mnt/nas");
  EXPECT_EQ(table.Root('F'), nullptr);
  EXPECT_EQ(*table.Root('G'), "/media/anna/My Stick");
  EXPECT_EQ(*table.Root('H'), "/mnt/data");
  EXPECT_EQ(*table.Root('I'), "/run/media/bob/Photos");
  EXPECT_EQ(table.Root('J'), nullptr);
  EXPECT_EQ(table.Root('Z'), nullptr);

  // Where each letter comes from, and the map lines that map nothing.
  EXPECT_EQ(table.Origin('C'), DriveOrigin::kSystemRoot);
  EXPECT_EQ(table.Origin('D'), DriveOrigin::kMount);
  EXPECT_EQ(table.Origin('E'), DriveOrigin::kMapFile);
  EXPECT_EQ(table.Origin('F'), DriveOrigin::kNone);
  // Only lines that name a letter but map nothing usable are reported, with their 1-based line
  // numbers; the header, the empty F= and the comment are not, and E keeps its letter although its
  // folder is missing here.
  const std::vector<std::string> problems = {
      "line 2 \"E=/mnt/nas\": no folder /mnt/nas: E is not present",
      "line 5 \"bogus=line\": \"bogus\" is no drive letter A-Z, ignored",
      "line 6 \"Z=relative/ignored\": the folder must be a full path from /, ignored",
  };
  EXPECT_EQ(table.Problems(), problems);
}

TEST(Volume, RemovableMediaMustBeMounted) {
  const struct {
    const char* path;
    const char* media;
  } cases[] = {
      {"/media/anna/Stick/Backup", "/media/anna/Stick"},
      {"/media/anna", ""},
      {"/run/media/bob/Photos", "/run/media/bob/Photos"},
      {"/mnt/backup/x/y", "/mnt/backup"},
      {"/mnt", ""},
      {"/srv/data", ""},
      {"/", ""},
  };
  // The media point is two levels under /media or /run/media, or one level under /mnt; bare
  // parents and other trees give empty.
  for (const auto& c : cases) EXPECT_EQ(MediaMountPoint(c.path), c.media) << c.path;
  test::TempDir dir;
  EXPECT_FALSE(IsMountPoint(dir.MakeDir("sub")));
  EXPECT_FALSE(IsMountPoint(dir.Path() + "/missing"));
  EXPECT_TRUE(IsMountPoint("/"));
  // /proc is checked only where procfs is mounted.
  if (::access("/proc/self", F_OK) == 0) {
    EXPECT_TRUE(IsMountPoint("/proc"));
  }
}

TEST(Volume, QueryOfARealDirectory) {
  test::TempDir dir;
  const auto mounts = ReadMountInfo();
  ASSERT_FALSE(mounts.empty());
  // A probe that never reports removable keeps the result independent of the machine's devices.
  const auto info = QueryVolume(dir.Path(), mounts, [](unsigned, unsigned) { return false; });
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->fileSystem.empty());
  EXPECT_GE(info->driveType, kDriveFixed);
  EXPECT_FALSE(QueryVolume(dir.Path() + "/missing", mounts));

  const auto space = QueryDiskSpace(dir.Path());
  ASSERT_TRUE(space);
  EXPECT_GE(space->allocationUnit, 512u);
  EXPECT_GT(space->totalBytes, 0u);
  EXPECT_LE(space->freeBytes, space->totalBytes);
  int error = 0;
  // On failure the errno is stored through the optional pointer.
  EXPECT_FALSE(QueryDiskSpace(dir.Path() + "/missing", &error));
  EXPECT_EQ(error, ENOENT);

  auto table = DriveTable::Parse("C=" + dir.Path() + ";D=" + dir.Path() + "/unplugged");
  EXPECT_TRUE(table->Volume('C'));
  EXPECT_FALSE(table->Volume('D'));  // root missing: not listed
  EXPECT_FALSE(table->Volume('Q'));
  EXPECT_TRUE(table->Space('C'));
  EXPECT_GE(table->DriveType('C'), kDriveFixed);
  EXPECT_EQ(table->DriveType('D'), kDriveNoRootDir);
  EXPECT_EQ(table->DriveType('Q'), kDriveNoRootDir);
  // An unplugged root under /mnt counts as removable, whereas the missing D under the temporary
  // directory counts as having no root.
  EXPECT_EQ(DriveTable::Parse("E=/mnt/vellory2-unplugged-test")->DriveType('E'), kDriveRemovable);
  // Only C exists, so only bit 2 is set, A being bit 0.
  EXPECT_EQ(table->PresentMask(), 1u << 2);
}

TEST(Volume, SyncOfAPathsFileSystem) {
  test::TempDir dir;
  EXPECT_EQ(SyncVolume(dir.Path()), 0);
  EXPECT_EQ(SyncVolume(dir.WriteFile("a.txt", "x")), 0);
  EXPECT_EQ(SyncVolume(dir.Path() + "/missing"), ENOENT);
}

}  // namespace
}  // namespace v2

namespace v2 {
namespace {

// A directory on a file system that tells names apart by case: whichever
// name is probed (its entries, both spellings of one, none with letters
// but its own name), the answer is no.
TEST(VolumeTest, ACaseSensitiveFileSystemIsProbedAsOne) {
  test::TempDir tmp;
  const struct {
    const char* directory;
    std::vector<const char*> files;
  } cases[] = {
      {"Plain", {"Report.txt"}}, {"Both", {"a", "A"}}, {"Digits", {"1", "2"}}, {"Empty", {}}, {"123", {}},
  };
  for (const auto& c : cases) {
    const std::string dir = tmp.MakeDir(c.directory);
    for (const char* f : c.files) tmp.WriteFile(std::string(c.directory) + "/" + f, "x");
    EXPECT_FALSE(HostFoldsCase(dir)) << c.directory;
  }
}

TEST(VolumeTest, FileSystemTypesThatIgnoreCase) {
  for (const char* type : {"vfat", "exfat", "ntfs3", "cifs", "smb3", "fuse.fusefat"})
    EXPECT_TRUE(FoldsCaseByType(type));
  // An empty type name folds nothing; ntfs3 and the SMB types fold case, while NFS and sshfs do
  // not.
  for (const char* type : {"ext4", "xfs", "btrfs", "tmpfs", "nfs4", "fuse.sshfs", ""})
    EXPECT_FALSE(FoldsCaseByType(type));
}

}  // namespace
}  // namespace v2
