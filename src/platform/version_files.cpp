/*
 * Makes and opens the folders that hold kept versions, names them after UTC stamps, and moves,
 * links, copies, reads, appends to and removes entries in them, each step relative to an open
 * directory descriptor. Folders are opened with O_NOFOLLOW and made with mode 0700;
 * RenameNoReplace and CopyInto refuse a taken name, so KeepEntryAt and ReturnEntryAt never
 * overwrite. OpenVersionsFolder, MakeFreshFolder and OpenFolderPath yield descriptors in a
 * UniqueFd that the other functions take as their directory.
 */
#include "platform/version_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/directory_enumerator.h"
#include "platform/file_operations.h"

namespace v2 {

namespace {

// The errors after which renameat2 may have refused the flag rather than the move; EEXIST is not
// among them, so a taken name returns at once.
bool TakenOrUnsupported(int err) { return err == EINVAL || err == ENOSYS || err == ENOTSUP; }

// renameat2 with RENAME_NOREPLACE; where a file system has no such flag,
// a look first (the drive is locked for the run, so nobody races us).
int RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to) {
  if (::renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  if (!TakenOrUnsupported(err)) return err;
  // The look before a plain rename, which on its own would replace a file at to.
  if (EntryExistsAt(toDir, to)) return EEXIST;
  return ::renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0 ? 0 : errno;
}

// A copy made by the engine's own copy, into a name that must be free.
int CopyInto(int fromDir, const std::string& name, int toDir, const std::string& toName) {
  // A taken name is refused before copying, so the copy never lands on an existing entry.
  if (EntryExistsAt(toDir, toName)) return EEXIST;
  return CopyFileAt(fromDir, name, toDir, toName);
}

}  // namespace

std::string VersionStampName(std::int64_t utcSeconds, int sequence, bool restoredOver) {
  const std::time_t seconds = static_cast<std::time_t>(utcSeconds);
  struct tm tm {};
  ::gmtime_r(&seconds, &tm);
  char text[64];
  // Every field is zero-padded, so names of four-digit years sort in time order as plain text.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string name = text;
  // Sequence 0 adds nothing, so the first folder of a second has no dot part.
  if (sequence > 0) name += "." + std::to_string(sequence);
  if (restoredOver) name += kRestoredOverSuffix;
  return name;
}

std::optional<VersionStamp> ParseVersionStamp(std::string_view name) {
  constexpr std::string_view kShape = "0000-00-00 000000";
  // Each '0' of the shape must be a digit and every other character must match it exactly.
  if (name.size() < kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (kShape[i] == '0' ? !digit : name[i] != kShape[i]) return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (name[i] - '0');
    return value;
  };
  VersionStamp stamp;
  std::string_view rest = name.substr(kShape.size());
  // The suffix comes off first so a sequence can stand before it: ".12 restored-over" gives
  // sequence 12 and restoredOver true.
  if (rest.ends_with(kRestoredOverSuffix)) {
    stamp.restoredOver = true;
    rest.remove_suffix(kRestoredOverSuffix.size());
  }
  if (!rest.empty()) {
    // A dot and one to six digits, which keeps the sum within an int; a sequence of 0 is refused,
    // as VersionStampName never writes one.
    if (rest[0] != '.' || rest.size() < 2 || rest.size() > 7) return std::nullopt;
    for (const char c : rest.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      stamp.sequence = stamp.sequence * 10 + (c - '0');
    }
    if (stamp.sequence == 0) return std::nullopt;
  }
  struct tm tm {};
  tm.tm_year = number(0, 4) - 1900;
  tm.tm_mon = number(5, 2) - 1;
  tm.tm_mday = number(8, 2);
  tm.tm_hour = number(11, 2);
  tm.tm_min = number(13, 2);
  tm.tm_sec = number(15, 2);
  // Seconds up to 60 admit a leap second.
  if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60)
    return std::nullopt;
  // timegm reads the fields as UTC, the inverse of the gmtime_r in VersionStampName.
  stamp.utcSeconds = ::timegm(&tm);
  return stamp;
}

std::int64_t UtcNowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

int OpenVersionsFolder(int root, bool create, UniqueFd& folder) {
  const std::string name(kVersionsFolderName);
  // An existing entry is not an error here; the checks below decide whether it may be used.
  if (create && ::mkdirat(root, name.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  UniqueFd fd(::openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    const int err = errno;
    // A symlink fails O_NOFOLLOW and a non-directory fails O_DIRECTORY, so both become
    // kVersionsFolderRefused rather than an errno.
    return err == ENOENT ? ENOENT : (err == ENOTDIR || err == ELOOP ? kVersionsFolderRefused : err);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  // Owned by the effective user: a folder another user made at the drive root is not used.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return kVersionsFolderRefused;
  folder = std::move(fd);
  return 0;
}

int MakeFreshFolder(int parent, const std::string& name, UniqueFd& folder) {
  // mkdirat fails with EEXIST on any existing entry, so the folder opened is always a new one.
  if (::mkdirat(parent, name.c_str(), 0700) != 0) return errno;
  folder.reset(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return folder.valid() ? 0 : errno;
}

int OpenFolderPath(int base, const std::string& relative, UniqueFd& folder) {
  // A second descriptor of base, so the loop can replace current without closing the caller's.
  UniqueFd current(::openat(base, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!current.valid()) return errno;
  std::size_t start = 0;
  while (start < relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    start = end + 1;
    // Empty parts, from doubled, leading or trailing slashes, are skipped; "" yields base itself.
    if (part.empty()) continue;
    // Dot parts are refused so the path cannot climb out of base.
    if (part == "." || part == "..") return EINVAL;
    if (::mkdirat(current.get(), part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    // O_NOFOLLOW makes a symlinked part fail instead of leading elsewhere.
    UniqueFd next(::openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) return errno;
    current = std::move(next);
  }
  folder = std::move(current);
  return 0;
}

bool EntryExistsAt(int dir, const std::string& name) {
  struct stat st {};
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool IsDirectoryAt(int dir, const std::string& name) {
  struct stat st {};
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

int KeepEntryAt(int fromDir, const std::string& name, int toDir, const std::string& toName, KeepBy how) {
  if (how == KeepBy::kLink) {
    // Flags 0: a symlink is linked as itself, never followed.
    if (::linkat(fromDir, name.c_str(), toDir, toName.c_str(), 0) == 0) return 0;
    // Only a link across file systems falls back to a copy; EPERM or ENOTSUP where links are not
    // held go back to the caller.
    const int err = errno;
    return err == EXDEV ? CopyInto(fromDir, name, toDir, toName) : err;
  }
  const int err = RenameNoReplace(fromDir, name, toDir, toName);
  // Only a move across file systems is copied, and the source is deleted only after a whole copy,
  // so a failed copy leaves it in place.
  if (err != EXDEV) return err;
  if (const int copied = CopyInto(fromDir, name, toDir, toName); copied != 0) return copied;
  return DeleteFileAt(fromDir, name);
}

int ReturnEntryAt(int keptDir, const std::string& keptName, int toDir, const std::string& toName) {
  return RenameNoReplace(keptDir, keptName, toDir, toName);
}

int RemoveTreeAt(int dir, const std::string& name) {
  // A link or file is unlinked, as IsDirectoryAt does not follow links; one already gone counts as
  // removed.
  if (!IsDirectoryAt(dir, name)) return ::unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
  UniqueFd sub(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!sub.valid()) return errno;
  int first = 0;
  for (const std::string& entry : DirectoryNames(sub.get())) {
    const int err = RemoveTreeAt(sub.get(), entry);
    // The first error is kept, but every other entry is still tried.
    if (first == 0) first = err;
  }
  // The directory itself goes last and fails when anything below it stayed.
  if (::unlinkat(dir, name.c_str(), AT_REMOVEDIR) != 0 && first == 0) first = errno;
  return first;
}

int AppendToFileAt(int dir, const std::string& name, std::string_view text) {
  // O_NOFOLLOW refuses a symlink at name; a file made here gets 0600 less the umask.
  UniqueFd fd(::openat(dir, name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return errno;
  while (!text.empty()) {
    const ssize_t n = ::write(fd.get(), text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  // fsync before success, so the appended text has reached the device when 0 comes back.
  return ::fsync(fd.get()) == 0 ? 0 : errno;
}

int ReadFileAt(int dir, const std::string& name, std::string& text) {
  UniqueFd fd(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return errno;
  // text is cleared only after the open succeeds; a read error leaves what was read so far in it.
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace v2
