#include "platform/directory_enumerator.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/file_attributes.h"
#include "platform/name_match.h"
#include "platform/short_name.h"
#include "platform/text.h"
#include "platform/version_files.h"

namespace v2 {

namespace {

FindStatus StatusOf(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return FindStatus::kPathNotFound;
    case EACCES:
    case EPERM: return FindStatus::kAccessDenied;
    default: return FindStatus::kOther;
  }
}

struct timespec ToTimespec(const struct statx_timestamp& t) {
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(t.tv_sec);
  ts.tv_nsec = static_cast<long>(t.tv_nsec);
  return ts;
}

bool IsDotOrDotDot(const char* n) { return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')); }

// The entries of an open directory, read with getdents64 into a buffer of
// its own; the descriptor's reading position moves.
class DirentReader {
 public:
  explicit DirentReader(int fd) : fd_(fd) {}
  // The next entry; nullptr at the end or on failure (see Error).
  const dirent64* Next() {
    if (next_ >= filled_) {
      if (done_) return nullptr;
      const ssize_t n = ::getdents64(fd_, buffer_.data(), buffer_.size());
      if (n <= 0) {
        done_ = true;
        error_ = n < 0 ? errno : 0;
        return nullptr;
      }
      started_ = true;
      filled_ = static_cast<std::size_t>(n);
      next_ = 0;
    }
    const auto* e = reinterpret_cast<const dirent64*>(buffer_.data() + next_);
    next_ += e->d_reclen;
    return e;
  }
  int Error() const { return error_; }
  // Whether any entries came before the end or the failure.
  bool Started() const { return started_; }

 private:
  int fd_;
  alignas(dirent64) std::array<char, 32768> buffer_;
  std::size_t filled_ = 0;
  std::size_t next_ = 0;
  int error_ = 0;
  bool done_ = false;
  bool started_ = false;
};

// Fills an entry (name already set) from statx relative to the directory.
// Returns 0 or errno.
int FillEntry(int dirFd, DosAttribReader* attribs, FindEntry& entry) {
  struct statx sx {};
  entry.identity = {};
  entry.mode = 0;
  entry.storedPending = false;
  if (::statx(dirFd, entry.name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
              STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_BLOCKS | STATX_ATIME | STATX_MTIME | STATX_BTIME | STATX_INO,
              &sx) != 0)
    return errno;
  FileFacts facts;
  facts.mode = sx.stx_mode;
  facts.size = sx.stx_size;
  facts.blocks = sx.stx_blocks;
  facts.mtime.tv_sec = static_cast<time_t>(sx.stx_mtime.tv_sec);
  facts.mtime.tv_nsec = sx.stx_mtime.tv_nsec;
  std::optional<DosAttrib> stored;
  const bool keepsStored = S_ISREG(sx.stx_mode) || S_ISDIR(sx.stx_mode);
  if (attribs != nullptr && keepsStored) stored = attribs->Read(entry.name.c_str());
  entry.storedPending = attribs == nullptr && keepsStored;
  entry.mode = sx.stx_mode;
  entry.attributes = CombineAttributes(facts, entry.name, stored);
  entry.size = S_ISREG(sx.stx_mode) ? sx.stx_size : 0;
  entry.writeTime = ToTimespec(sx.stx_mtime);
  entry.accessTime = ToTimespec(sx.stx_atime);
  entry.creationTime = (sx.stx_mask & STATX_BTIME) ? ToTimespec(sx.stx_btime) : timespec{};
  entry.identity = {::makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino};
  return 0;
}

}  // namespace

std::optional<FileIdentity> HostFileIdentity(const std::string& hostPath) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

void CompleteStoredAttributes(const std::string& hostDir, FindEntry& entry) {
  if (!entry.storedPending) return;
  entry.storedPending = false;
  entry.attributes = AddStoredAttributes(entry.attributes, entry.mode, entry.writeTime,
                                         DosAttribReader::ReadByPath(hostDir, entry.name.c_str()));
}

std::vector<std::string> DirectoryNames(int dirFd) {
  std::vector<std::string> names;
  // A fresh open, not dup: a dup would share the reading position.
  const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DirentReader reader(fd);
  while (const dirent64* e = reader.Next())
    if (!IsDotOrDotDot(e->d_name)) names.emplace_back(e->d_name);
  ::close(fd);
  return names;
}

namespace {

// The directory opened for reading, or -1 with the result's error and status set.
int OpenToFind(const std::string& hostDir, const FindOptions& options, FindResult& result) {
  int err = 0;
  int dirFd = -1;
  if (options.disk != nullptr) {
    UniqueFd opened;
    err = options.disk->OpenDirectory(hostDir, opened);
    if (err == 0) dirFd = opened.release();
  } else {
    const int noFollow = options.followLink ? 0 : O_NOFOLLOW;  // a link there fails as no directory (ENOTDIR)
    dirFd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow);
    if (dirFd < 0) err = errno == ELOOP && noFollow != 0 ? ENOTDIR : errno;
  }
  if (err != 0) {
    result.error = err;
    result.status = StatusOf(err);
  }
  return dirFd;
}

}  // namespace

FindResult FindInHostDirectory(const std::string& hostDir, std::string_view pattern, bool isDriveRoot,
                               const FindOptions& options, const FindVisitor& visit) {
  FindResult result;
  const int dirFd = OpenToFind(hostDir, options, result);
  if (dirFd < 0) return result;
  if (pattern.empty()) pattern = "*.*";
  DosAttribReader storedBits(dirFd, hostDir);
  DosAttribReader* attribs = options.storedAttributes ? &storedBits : nullptr;
  const bool literal = !HasWildcards(pattern);
  std::size_t found = 0;
  bool stopped = false;
  FindEntry entry;
  const auto emit = [&](FindEntry& e) {
    ++found;
    if (!visit(e)) stopped = true;
  };

  // The versions folder at a drive root is the program's own, never data:
  // no listing, comparison or delete ever sees it.
  const auto versionsFolder = [isDriveRoot](std::string_view name) {
    return isDriveRoot && name == kVersionsFolderName;
  };
  if (literal && isDriveRoot && EqualsNoCase(pattern, kVersionsFolderName)) {
    result.status = FindStatus::kFileNotFound;
    result.error = ENOENT;
    ::close(dirFd);
    return result;
  }

  // A literal name is looked up directly when it exists as given.
  if (literal && pattern != "." && pattern != ".." && pattern.find('\\') == std::string_view::npos) {
    entry.name.assign(pattern);
    if (FillEntry(dirFd, attribs, entry) == 0) {
      if (options.shortNames) entry.shortName = ShortNameTable(DirectoryNames(dirFd)).ShortName(entry.name);
      emit(entry);
      ::close(dirFd);
      return result;
    }
  }

  if (options.dotEntries && !isDriveRoot) {
    for (const char* dot : {".", ".."}) {
      if (stopped || !MatchesSpec(pattern, dot)) continue;
      entry = FindEntry{};
      entry.name = dot;
      if (FillEntry(dirFd, attribs, entry) == 0) emit(entry);
    }
  }

  // The descriptor is read directly: the walk reads many small directories,
  // and a DIR stream costs four more system calls for each.
  DirentReader reader(dirFd);
  // With short names every name of the directory takes part, so matches wait
  // until all are read.
  std::vector<std::string> allNames;
  std::vector<FindEntry> pending;
  while (!stopped) {
    const dirent64* e = reader.Next();
    if (e == nullptr) {
      if (reader.Error() != 0) {
        result.error = reader.Error();
        result.status = reader.Started() ? FindStatus::kOther : StatusOf(result.error);
      }
      break;
    }
    const char* name = e->d_name;
    if (IsDotOrDotDot(name) || versionsFolder(name)) continue;
    if (options.shortNames) allNames.emplace_back(name);
    if (!MatchesSpec(pattern, name)) continue;
    if (literal && found > 0) continue;  // one name, as on Windows
    if (std::strchr(name, '\\') != nullptr) {
      result.unrepresentable.emplace_back(name);
      continue;
    }
    entry.name.assign(name);
    const int err = FillEntry(dirFd, attribs, entry);
    if (err == ENOENT) continue;  // gone since it was listed
    if (err != 0) {
      // Listed but not readable (a directory without search permission):
      // keep the name with what the listing says.
      entry.attributes = e->d_type == DT_DIR ? kAttrDirectory : 0u;
      entry.size = 0;
      entry.creationTime = entry.accessTime = entry.writeTime = timespec{};
    }
    if (options.shortNames) {
      ++found;
      pending.push_back(std::move(entry));
      entry = FindEntry{};
    } else {
      emit(entry);
    }
  }
  ::close(dirFd);

  if (options.shortNames) {
    const ShortNameTable table(allNames);
    found -= pending.size();
    for (FindEntry& p : pending) {
      if (stopped) break;
      p.shortName = table.ShortName(p.name);
      emit(p);
    }
  }
  if (found == 0 && result.status == FindStatus::kOk) result.status = FindStatus::kFileNotFound;
  return result;
}

FindResult DirectoryEnumerator::Find(std::string_view spec, const FindOptions& options) const {
  std::vector<FindEntry> entries;
  FindResult result = Find(spec, options, [&entries](FindEntry& e) {
    entries.push_back(std::move(e));
    return true;
  });
  result.entries = std::move(entries);
  return result;
}

FindResult DirectoryEnumerator::Find(std::string_view spec, const FindOptions& options,
                                     const FindVisitor& visit) const {
  spec = Unquoted(spec);
  FindResult result;
  const auto cut = spec.find_last_of("\\/");
  if (spec.size() < 3 || spec[1] != ':' || cut == std::string_view::npos || cut < 2) {
    result.status = FindStatus::kPathNotFound;
    result.error = ENOENT;
    return result;
  }
  const std::string_view dirPart = spec.substr(0, cut == 2 ? 3 : cut);
  const std::string_view pattern = spec.substr(cut + 1);
  if (HasWildcards(dirPart)) {
    result.status = FindStatus::kPathNotFound;
    result.error = EINVAL;
    return result;
  }
  const auto host = files_.ToHost(dirPart);
  const std::string* root = files_.Drives().Root(spec[0]);
  if (!host || root == nullptr) {
    result.status = FindStatus::kPathNotFound;
    result.error = ENOENT;
    return result;
  }
  return FindInHostDirectory(*host, pattern, *host == *root, options, visit);
}

}  // namespace v2
