/*
 * Tests how ClassifyFileSystem describes a copy target and its limits, how WhyNotHeld says which
 * part of a file such a target cannot keep, which errno values TargetCannotHold treats as a
 * missing feature, and how NoteLostMetadata counts metadata the copy did not keep. Classification
 * goes by the mount type and, for fuseblk, by a boot sector read from the device. FAT-like types
 * fold case, restrict names and refuse symbolic links, and only FAT proper caps the file size.
 * Each test is a table of cases run through a single loop.
 */
#include "platform/target_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/metadata_loss.h"

namespace v2 {
namespace {

// Builds a zeroed 512-byte sector with text at the given offset, so a case can place a file-system
// label wherever the classifier should find it.
std::string Sector(std::size_t offset, std::string_view text) {
  std::string sector(512, '\0');
  sector.replace(offset, text.size(), text);
  return sector;
}

TEST(TargetFileSystem, KnowsFatAndExfatByTheMountOrTheBootSector) {
  struct Case {
    const char* type;
    std::string sector;
    const char* name;
    bool fat;
    std::uint64_t maxSize;
  };
  // kAny is the expected maximum size for targets with no cap.
  constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();
  // exFAT keeps FAT name rules but has no size cap; fuseblk takes its name from the sector, and an
  // unknown or empty sector leaves a plain fuseblk that is not FAT.
  const Case cases[] = {
      {"vfat", {}, "vfat", true, kFatMaxFileSize},
      {"msdos", {}, "msdos", true, kFatMaxFileSize},
      {"fuse.fusefat", {}, "fuse.fusefat", true, kFatMaxFileSize},
      {"exfat", {}, "exfat", true, kAny},
      {"fuse.exfat", {}, "fuse.exfat", true, kAny},
      {"fuseblk", Sector(3, "EXFAT   "), "exfat (fuseblk)", true, kAny},
      {"fuseblk", Sector(82, "FAT32   "), "vfat (fuseblk)", true, kFatMaxFileSize},
      {"fuseblk", Sector(54, "FAT16   "), "vfat (fuseblk)", true, kFatMaxFileSize},
      {"fuseblk", Sector(3, "NTFS    "), "fuseblk", false, kAny},
      {"fuseblk", {}, "fuseblk", false, kAny},  // the device could not be read
      {"ext4", {}, "ext4", false, kAny},
      {"tmpfs", {}, "tmpfs", false, kAny},
  };
  for (const Case& c : cases) {
    const TargetFileSystem fs = ClassifyFileSystem(c.type, c.sector);
    EXPECT_EQ(fs.name, c.name) << c.type;
    EXPECT_EQ(fs.fatNames, c.fat) << c.name;
    // One flag drives three expectations: FAT types fold case and lack symbolic links, all others
    // keep case and have them.
    EXPECT_EQ(fs.foldsCase, c.fat) << c.name;
    EXPECT_EQ(fs.symlinks, !c.fat) << c.name;
    EXPECT_EQ(fs.maxFileSize, c.maxSize) << c.name;
  }
}

TEST(TargetFileSystem, WhatFatCannotHold) {
  const TargetFileSystem fat = ClassifyFileSystem("vfat");
  const TargetFileSystem exfat = ClassifyFileSystem("exfat");
  const TargetFileSystem ext4 = ClassifyFileSystem("ext4");
  struct Case {
    std::string name;
    bool symlink;
    std::uint64_t size;
    NotHeld onFat;
    NotHeld onExfat;
  };
  // Reserved device names are refused with or without an extension and in any case, but only as a
  // whole base name, so CONSOLE, COM10 and LPT pass while COM0 and COM followed by a superscript
  // digit are refused.
  const Case cases[] = {
      {"report.pdf", false, 10, NotHeld::kNothing, NotHeld::kNothing},
      {".hidden", false, 0, NotHeld::kNothing, NotHeld::kNothing},
      {"Grüße 日本.txt", false, 0, NotHeld::kNothing, NotHeld::kNothing},
      {"a.b.c", false, 0, NotHeld::kNothing, NotHeld::kNothing},
      {"CONSOLE.txt", false, 0, NotHeld::kNothing, NotHeld::kNothing},
      {"COM10", false, 0, NotHeld::kNothing, NotHeld::kNothing},
      {"LPT", false, 0, NotHeld::kNothing, NotHeld::kNothing},
      {"a\"b", false, 0, NotHeld::kName, NotHeld::kName},
      {"a*b", false, 0, NotHeld::kName, NotHeld::kName},
      {"a:b", false, 0, NotHeld::kName, NotHeld::kName},
      {"<in>", false, 0, NotHeld::kName, NotHeld::kName},
      {"q?", false, 0, NotHeld::kName, NotHeld::kName},
      {"back\\slash", false, 0, NotHeld::kName, NotHeld::kName},
      {"p|pe", false, 0, NotHeld::kName, NotHeld::kName},
      {"tab\there", false, 0, NotHeld::kName, NotHeld::kName},
      {"end.", false, 0, NotHeld::kName, NotHeld::kName},
      {"trail ", false, 0, NotHeld::kName, NotHeld::kName},
      {"...", false, 0, NotHeld::kName, NotHeld::kName},
      {"con", false, 0, NotHeld::kName, NotHeld::kName},
      {"NUL.txt", false, 0, NotHeld::kName, NotHeld::kName},
      {"Lpt9.doc", false, 0, NotHeld::kName, NotHeld::kName},
      {"COM0", false, 0, NotHeld::kName, NotHeld::kName},
      {"com\u00b2.txt", false, 0, NotHeld::kName, NotHeld::kName},
      {"aux", true, 0, NotHeld::kName, NotHeld::kName},
      {"link", true, 0, NotHeld::kSymlink, NotHeld::kSymlink},
      {"edge.bin", false, 0xFFFFFFFFull, NotHeld::kNothing, NotHeld::kNothing},
      {"over.bin", false, 0x100000000ull, NotHeld::kSize, NotHeld::kNothing},
  };
  // The link named aux yields kName, not kSymlink, so the name check comes before the symlink
  // check.
  for (const Case& c : cases) {
    EXPECT_EQ(WhyNotHeld(fat, c.name, c.symlink, c.size), c.onFat) << c.name;
    EXPECT_EQ(WhyNotHeld(exfat, c.name, c.symlink, c.size), c.onExfat) << c.name;
    // ext4 must hold every case, including the bad names and the oversized file.
    EXPECT_EQ(WhyNotHeld(ext4, c.name, c.symlink, c.size), NotHeld::kNothing) << c.name;
  }
}

TEST(TargetFileSystem, ErrorsThatMeanTheTargetCannotHoldIt) {
  // EPERM and ENOSYS count as a missing feature; success, I/O errors, a full disk, a read-only
  // mount, denied access, EINVAL and ENODEV do not.
  for (const int err : {EPERM, ENOSYS, EOPNOTSUPP, ENOTSUP}) EXPECT_TRUE(TargetCannotHold(err)) << err;
  for (const int err : {0, EIO, ENOSPC, EROFS, EACCES, EINVAL, ENODEV}) EXPECT_FALSE(TargetCannotHold(err)) << err;
}

TEST(TargetFileSystem, LossIsCountedFromWhatTheCopyKept) {
  struct stat wanted {};
  wanted.st_mode = S_IFREG | 0640;
  wanted.st_uid = 1234;
  wanted.st_gid = 5678;
  // The nonzero nanoseconds let a target that keeps only whole seconds be told apart.
  wanted.st_mtim = {1600000001, 250000000};
  struct Case {
    const char* what;
    mode_t keptMode;
    uid_t keptUid;
    struct timespec keptTime;
    bool ownerAsked;
    std::array<std::uint64_t, kLostMetadataKinds> counts;  // permissions, owner, times, attributes
  };
  // Each lost kind counts once per file, so the FAT case loses mode, owner and time in one go; an
  // owner difference is ignored when ownership was not asked for, and a mode that differs counts
  // even though no call failed.
  const Case cases[] = {
      {"all kept", 0640, 1234, {1600000001, 250000000}, true, {0, 0, 0, 0}},
      {"FAT", 0755, 0, {1600000000, 0}, true, {1, 1, 1, 0}},
      {"owner not asked", 0640, 0, {1600000001, 250000000}, false, {0, 0, 0, 0}},
      {"a chmod taken without a word", 0777, 1234, {1600000001, 250000000}, true, {1, 0, 0, 0}},
      {"whole seconds", 0640, 1234, {1600000001, 0}, true, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    struct stat kept = wanted;
    kept.st_mode = S_IFREG | c.keptMode;
    kept.st_uid = c.keptUid;
    kept.st_mtim = c.keptTime;
    MetadataLoss loss;
    // The requested mode is passed apart from wanted, and loss is judged only from what the copy's
    // stat reports.
    NoteLostMetadata(wanted, 0640, c.ownerAsked, kept, loss);
    for (std::size_t k = 0; k < kLostMetadataKinds; ++k)
      EXPECT_EQ(loss.Count(static_cast<LostMetadata>(k)), c.counts[k]) << c.what << " kind " << k;
    // Any must agree with whether any count is nonzero; comparing with a value-initialised array
    // of the same type checks all kinds at once.
    EXPECT_EQ(loss.Any(), c.counts != decltype(c.counts){}) << c.what;
  }
}

}  // namespace
}  // namespace v2
