/*
 * Maps POSIX file status to Windows attribute bits and keeps the bits POSIX cannot hold in the
 * user.DOSATTRIB extended attribute, read by ParseDosAttrib and written by FormatDosAttrib.
 * Reading goes from lstat, or from a directory-relative getxattrat, through DerivedAttributes;
 * then CombineAttributes or AddStoredAttributes merges any stored value into those bits. Writing
 * goes the other way: PlanAttributes turns the wanted bits into a mode and an optional attribute
 * value. SetEntryAttributes then applies both through a /proc/self/fd path to the entry that
 * SetHostAttributes opened without following links.
 */
#include "platform/file_attributes.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Linux 6.13 added getxattrat; C libraries older than that lack its number
// (the same on every architecture with the unified system call table).
#if !defined(SYS_getxattrat) && (defined(__x86_64__) || defined(__aarch64__))
#define SYS_getxattrat 464
#endif

namespace v2 {

namespace {

// Starts the text after the NUL that records the cleared mtime as seconds.nanoseconds, such as
// "v2mtime=12.000000005".
constexpr std::string_view kClearedTag = "v2mtime=";

// Only the last path component counts, and "." and ".." are not hidden: "a/.x" gives true, "a/.."
// gives false.
bool BaseNameHidden(std::string_view name) {
  const auto slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

// Errors meaning the kernel or file system keeps no extended attributes; callers treat them as
// nothing stored rather than as a failure.
bool NoXattrSupport(int err) { return err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS; }

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileFacts FactsOf(const struct stat& st) {
  FileFacts f;
  f.mode = st.st_mode;
  f.size = static_cast<std::uint64_t>(st.st_size);
  f.blocks = static_cast<std::uint64_t>(st.st_blocks);
  f.mtime = st.st_mtim;
  return f;
}

// lgetxattr reads the entry itself, not a link's target. Any failure, including a value longer
// than the 96-byte buffer (ERANGE), gives no stored value.
std::optional<DosAttrib> ReadDosAttribPath(const char* path) {
  char value[96];
  const ssize_t n = ::lgetxattr(path, kDosAttribName, value, sizeof value);
  if (n < 0) return std::nullopt;
  return ParseDosAttrib(std::string_view(value, static_cast<std::size_t>(n)));
}

}  // namespace

// Needs "0x" or "0X" and then at least one more character; the hex runs up to the first NUL, and
// strtoul stops at the first non-hex character. So "0x20" gives 0x20, "0x20zz" also gives 0x20,
// and "0xz" gives nothing because no digit was read.
std::optional<DosAttrib> ParseDosAttrib(std::string_view value) {
  if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return std::nullopt;
  const auto nul = value.find('\0');
  // value[0] and value[1] are not NUL, so nul is at least 2 and nul - 2 cannot wrap; "0x" followed
  // directly by a NUL gives an empty hex and no result.
  const std::string hex(value.substr(2, nul == std::string_view::npos ? std::string_view::npos : nul - 2));
  char* end = nullptr;
  const unsigned long bits = std::strtoul(hex.c_str(), &end, 16);
  if (end == hex.c_str()) return std::nullopt;
  DosAttrib attrib;
  attrib.bits = static_cast<std::uint32_t>(bits);
  if (nul != std::string_view::npos) {
    const std::string tail(value.substr(nul + 1));
    std::int64_t sec = 0;
    long nsec = 0;
    // A tail without the tag or without both numbers leaves clearedAt empty; the bits still count.
    if (tail.compare(0, kClearedTag.size(), kClearedTag) == 0 &&
        std::sscanf(tail.c_str() + kClearedTag.size(), "%" SCNd64 ".%ld", &sec, &nsec) == 2) {
      struct timespec ts {};
      ts.tv_sec = static_cast<time_t>(sec);
      ts.tv_nsec = nsec;
      attrib.clearedAt = ts;
    }
  }
  return attrib;
}

// Inverse of ParseDosAttrib: bits 0x0 with clearedAt 12 s 5 ns give "0x0", a NUL, then
// "v2mtime=12.000000005". The NUL is inside the string, so writers must pass data() and size().
std::string FormatDosAttrib(const DosAttrib& attrib) {
  char text[80];
  int n = std::snprintf(text, sizeof text, "0x%x", attrib.bits);
  std::string value(text, static_cast<std::size_t>(n));
  if (attrib.clearedAt) {
    n = std::snprintf(text, sizeof text, "%s%" PRId64 ".%09ld", kClearedTag.data(),
                      static_cast<std::int64_t>(attrib.clearedAt->tv_sec), attrib.clearedAt->tv_nsec);
    value.push_back('\0');
    value.append(text, static_cast<std::size_t>(n));
  }
  return value;
}

// The type sets at most one of D, L, S or P, tested in that order. R comes from the owner write
// bit except on symlinks, and H from the name. Sparse example: 2 blocks (1024 bytes) for size 8192
// gives 5120 <= 8192, so P; size 5000 would not.
std::uint32_t DerivedAttributes(const FileFacts& facts, std::string_view name) {
  std::uint32_t bits = 0;
  if (S_ISDIR(facts.mode)) {
    bits |= kAttrDirectory;
  } else if (S_ISLNK(facts.mode)) {
    bits |= kAttrReparsePoint;
  } else if (!S_ISREG(facts.mode)) {
    bits |= kAttrSystem;
  } else if (facts.blocks * 512 + 4096 <= facts.size) {
    // Less allocated than the size by more than a block: there are holes.
    bits |= kAttrSparse;
  }
  if (!S_ISLNK(facts.mode) && (facts.mode & S_IWUSR) == 0) bits |= kAttrReadOnly;
  if (BaseNameHidden(name)) bits |= kAttrHidden;
  return bits;
}

// With nothing stored, a regular file counts as archive; otherwise the stored bits and clearedAt
// decide A.
std::uint32_t CombineAttributes(const FileFacts& facts, std::string_view name, const std::optional<DosAttrib>& stored) {
  std::uint32_t bits = DerivedAttributes(facts, name);
  if (!stored) {
    if (S_ISREG(facts.mode)) bits |= kAttrArchive;
    return bits;
  }
  return AddStoredAttributes(bits, facts.mode, facts.mtime, stored);
}

std::uint32_t AddStoredAttributes(std::uint32_t combined, mode_t mode, const struct timespec& mtime,
                                  const std::optional<DosAttrib>& stored) {
  // Stored bits are masked to kStoredAttributes, so any R or D inside the value is ignored here.
  if (!stored) return combined;
  // Without a stored value a regular file was taken as archive; the stored
  // bits say otherwise.
  std::uint32_t bits = S_ISREG(mode) ? combined & ~kAttrArchive : combined;
  bits |= stored->bits & kStoredAttributes;
  // clearedAt 12 s 5 ns against mtime 12 s 6 ns differs, so A returns; with no clearedAt, the
  // stored A bit stands as it is.
  if (S_ISREG(mode) && (bits & kAttrArchive) == 0 && stored->clearedAt &&
      (stored->clearedAt->tv_sec != mtime.tv_sec || stored->clearedAt->tv_nsec != mtime.tv_nsec))
    bits |= kAttrArchive;  // changed since the archive bit was cleared
  return bits;
}

// Tries getxattrat relative to dirFd_ first. Any error other than ENOSYS means no value, while
// ENOSYS turns relative_ off for the rest of this reader's life, so later calls go straight to the
// path.
std::optional<DosAttrib> DosAttribReader::Read(const char* name) {
#ifdef SYS_getxattrat
  if (relative_) {
    struct XattrArgs {
      std::uint64_t value;
      std::uint32_t size;
      std::uint32_t flags;
    };
    char value[96];
    XattrArgs args{reinterpret_cast<std::uintptr_t>(value), sizeof value, 0};
    // AT_SYMLINK_NOFOLLOW reads the entry itself; args carries the buffer address as a 64-bit
    // number and its size.
    const long n = ::syscall(SYS_getxattrat, dirFd_, name, AT_SYMLINK_NOFOLLOW, kDosAttribName, &args, sizeof args);
    if (n >= 0) return ParseDosAttrib(std::string_view(value, static_cast<std::size_t>(n)));
    if (errno != ENOSYS) return std::nullopt;
    relative_ = false;
  }
#endif
  return ReadByPath(dirHostPath_, name);
}

std::optional<DosAttrib> DosAttribReader::ReadByPath(const std::string& dirHostPath, const char* name) {
  // No doubled slash at the root: "/" and "a" give "/a", "/usr" and "a" give "/usr/a".
  const std::string path = dirHostPath + (dirHostPath == "/" ? "" : "/") + name;
  return ReadDosAttribPath(path.c_str());
}

// Returns lstat's errno and leaves attributes untouched on failure. The stored value is read only
// for regular files and directories.
int GetHostAttributes(const std::string& hostPath, std::uint32_t& attributes) {
  struct stat st {};
  if (::lstat(hostPath.c_str(), &st) != 0) return errno;
  std::optional<DosAttrib> stored;
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) stored = ReadDosAttribPath(hostPath.c_str());
  attributes = CombineAttributes(FactsOf(st), BaseName(hostPath), stored);
  return 0;
}

// For regular files R lives in the mode: R clears all three write bits, and no R adds only the
// owner's; other types keep their mode. Example: a file asked for R|A gives wanted 0x20, equal to
// the default, so no value is written; R|H on "x" stores 0x3 with clearedAt set to the mtime.
AttributePlan PlanAttributes(const FileFacts& facts, std::string_view name, std::uint32_t attributes) {
  AttributePlan plan;
  plan.mode = facts.mode & 07777;
  if (S_ISREG(facts.mode))
    plan.mode = (attributes & kAttrReadOnly) ? (plan.mode & ~mode_t{0222}) : (plan.mode | S_IWUSR);
  const std::uint32_t derived = DerivedAttributes(facts, name);
  // Only what the file's nature does not already say needs storing.
  const std::uint32_t wanted = attributes & kStoredAttributes & ~(derived & (kAttrHidden | kAttrSystem));
  const std::uint32_t byDefault = S_ISREG(facts.mode) ? kAttrArchive : 0u;
  if (wanted != byDefault) {
    DosAttrib attrib;
    attrib.bits = wanted | (derived & kAttrDirectory);
    if (S_ISREG(facts.mode)) attrib.bits |= attributes & kAttrReadOnly;
    // Recording the mtime at clearing lets AddStoredAttributes bring A back once the file changes.
    if (S_ISREG(facts.mode) && (wanted & kAttrArchive) == 0) attrib.clearedAt = facts.mtime;
    plan.value = FormatDosAttrib(attrib);
  }
  return plan;
}

bool IgnorableXattrError(int err) { return NoXattrSupport(err); }

namespace {

// The stored bits and the mode of an entry whose status is `st`, reached by
// `path` without a link to follow.
int SetEntryAttributes(const std::string& path, const struct stat& st, std::string_view name,
                       std::uint32_t attributes) {
  const AttributePlan plan = PlanAttributes(FactsOf(st), name, attributes);
  // Writing a user attribute needs write access to the file.
  const bool madeWritable = (st.st_mode & S_IWUSR) == 0;
  // Only S_IWUSR is added to the current bits; if this fails, nothing has changed yet.
  if (madeWritable && ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) return errno;
  int result = 0;
  if (!plan.value) {
    // ENODATA means there was no value, which is already the wanted state.
    if (::removexattr(path.c_str(), kDosAttribName) != 0 && errno != ENODATA && !NoXattrSupport(errno)) result = errno;
  } else if (::setxattr(path.c_str(), kDosAttribName, plan.value->data(), plan.value->size(), 0) != 0 &&
             !NoXattrSupport(errno)) {
    result = errno;
  }
  // The mode is set even after an xattr failure, so a file made writable for the write does not
  // stay writable; a chmod error is reported only if nothing failed before it.
  if ((madeWritable || plan.mode != (st.st_mode & 07777)) && ::chmod(path.c_str(), plan.mode) != 0 && result == 0)
    result = errno;
  return result;
}

}  // namespace

int SetHostAttributes(const std::string& hostPath, std::uint32_t attributes) {
  // Everything below happens to the entry opened here: a name swapped for
  // a link meanwhile changes nothing elsewhere.
  const int fd = ::open(hostPath.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  int result = ::fstat(fd, &st) == 0 ? 0 : errno;
  // Path calls on this /proc link reach the entry behind the O_PATH descriptor, which fchmod and
  // fsetxattr would refuse.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (result == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))  // nothing can be kept on others
    result = SetEntryAttributes(self, st, BaseName(hostPath), attributes);
  ::close(fd);
  // Symlinks, devices and other types get 0 with nothing changed; the descriptor is closed on
  // every path after open.
  return result;
}

}  // namespace v2
