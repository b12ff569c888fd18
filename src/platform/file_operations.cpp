#include "platform/file_operations.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/file_attributes.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

namespace v2 {

namespace {

constexpr std::size_t kChunk = std::size_t{8} << 20;  // progress and cancel granularity
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

// ".<name>.v2~" with the name cut so that the whole stays a valid name.
std::string TempPrefix(std::string name) {
  CutToChars(name, 60);
  return "." + name + ".v2~";
}

bool IsSparse(const struct stat& st) {
  return static_cast<std::uint64_t>(st.st_blocks) * 512 + 4096 <= static_cast<std::uint64_t>(st.st_size);
}

// A file written to meanwhile shows it in its size or modification time.
bool SameSizeAndTime(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool CopyRangeUnsupported(int err) {
  return err == EXDEV || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == EBADF;
}

// Copies one byte range at the same offsets, reporting progress; a file that
// shrank meanwhile ends the range early. Returns 0 or errno.
class RangeCopier {
 public:
  RangeCopier(int in, int out, std::uint64_t total, const CopyProgress& progress)
      : in_(in), out_(out), total_(total), progress_(progress) {}

  int Copy(off_t start, off_t end) {
    off_t offset = start;
    while (offset < end) {
      const std::size_t want = static_cast<std::size_t>(std::min<off_t>(end - offset, kChunk));
      ssize_t n = -1;
      if (useCopyRange_) {
        off_t inOffset = offset, outOffset = offset;
        n = ::copy_file_range(in_, &inOffset, out_, &outOffset, want, 0);
        if (n < 0 && CopyRangeUnsupported(errno)) {
          useCopyRange_ = false;
          continue;
        }
      } else {
        n = ReadWrite(offset, want);
      }
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (n == 0) break;
      offset += n;
      done_ += static_cast<std::uint64_t>(n);
      if (progress_ && !progress_(done_, std::max(total_, done_))) return ECANCELED;
    }
    return 0;
  }

 private:
  ssize_t ReadWrite(off_t offset, std::size_t want) {
    if (buffer_.empty()) buffer_.resize(kBufferSize);
    const ssize_t n = ::pread(in_, buffer_.data(), std::min(want, buffer_.size()), offset);
    if (n <= 0) return n;
    for (ssize_t written = 0; written < n;) {
      const ssize_t w =
          ::pwrite(out_, buffer_.data() + written, static_cast<std::size_t>(n - written), offset + written);
      if (w < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      written += w;
    }
    return n;
  }

  int in_;
  int out_;
  std::uint64_t total_;
  const CopyProgress& progress_;
  std::uint64_t done_ = 0;
  bool useCopyRange_ = true;
  std::vector<char> buffer_;
};

// Data ranges only, then the length: the holes stay holes.
int CopySparse(int in, int out, off_t size, RangeCopier& copier) {
  off_t pos = 0;
  while (pos < size) {
    const off_t data = ::lseek(in, pos, SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) break;  // only a hole is left
      return errno;
    }
    const off_t hole = ::lseek(in, data, SEEK_HOLE);
    if (hole < 0) return errno;
    if (const int err = copier.Copy(data, hole); err != 0) return err;
    pos = hole;
  }
  return ::ftruncate(out, size) == 0 ? 0 : errno;
}

// A free temporary name beside the target, for a file, a link or a symlink
// made there by `make` (which returns 0 or errno, EEXIST to try another name).
template <typename Make>
int WithTempName(const std::string& targetName, std::string& tempName, Make make) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", random());
    tempName = TempPrefix(targetName) + suffix;
    const int err = make(tempName);
    if (err == 0) return 0;
    if (err != EEXIST) {
      tempName.clear();  // nothing of ours goes by that name
      return err;
    }
  }
  tempName.clear();
  return EEXIST;
}

// The copy's file until it is whole: unnamed (O_TMPFILE) where the file
// system allows, so a crash leaves nothing behind, else a temporary name
// beside the target. Publish gives it the target's name in the directory it
// was made in, replacing an old file only then; a file never published is
// removed.
class PendingFile {
 public:
  ~PendingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!tempName_.empty()) ::unlinkat(dirFd_, tempName_.c_str(), 0);
  }

  int Open(int dirFd, const std::string& name) {
    dirFd_ = dirFd;
    fd_ = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ >= 0) return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    return WithTempName(name, tempName_, [this, dirFd](const std::string& temp) {
      fd_ = ::openat(dirFd, temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
      return fd_ >= 0 ? 0 : errno;
    });
  }

  int fd() const { return fd_; }

  int Publish(const std::string& name) {
    if (tempName_.empty()) {
      int err = Link(name);
      if (err == EEXIST) err = WithTempName(name, tempName_, [this](const std::string& temp) { return Link(temp); });
      if (err != 0) return err;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return errno;  // a late write error (network file systems)
    if (!tempName_.empty()) {
      if (::renameat(dirFd_, tempName_.c_str(), dirFd_, name.c_str()) != 0) return errno;
      tempName_.clear();
    }
    return 0;
  }

 private:
  // Names the unnamed file.
  int Link(const std::string& name) const {
    if (::linkat(fd_, "", dirFd_, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    return ::linkat(AT_FDCWD, self.c_str(), dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  }

  int dirFd_ = -1;
  int fd_ = -1;
  std::string tempName_;
};

int CopySymlink(int fromDir, const std::string& fromName, int toDir, const std::string& toName, const struct stat& st) {
  std::string linkTarget(static_cast<std::size_t>(st.st_size) + 1, '\0');
  const ssize_t n = ::readlinkat(fromDir, fromName.c_str(), linkTarget.data(), linkTarget.size());
  if (n < 0) return errno;
  linkTarget.resize(static_cast<std::size_t>(n));
  std::string temp;
  if (const int err = WithTempName(toName, temp,
                                   [&](const std::string& name) {
                                     return ::symlinkat(linkTarget.c_str(), toDir, name.c_str()) == 0 ? 0 : errno;
                                   });
      err != 0)
    return TargetCannotHold(err) ? kCopyLinkNotHeld : err;
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::utimensat(toDir, temp.c_str(), times, AT_SYMLINK_NOFOLLOW);
  if (::renameat(toDir, temp.c_str(), toDir, toName.c_str()) != 0) {
    const int err = errno;
    ::unlinkat(toDir, temp.c_str(), 0);
    return err;
  }
  return 0;
}

// Owner, mode, attributes and times onto the copy: the source's own, or the
// attributes asked for. What the target refuses to hold is counted in
// `loss`, never a failure: the data matters more.
int CopyMetadata(int in, int out, const struct stat& st, const std::string& target,
                 std::optional<std::uint32_t> attributes, MetadataLoss* loss) {
  const auto lost = [loss](LostMetadata kind) {
    if (loss != nullptr) loss->Add(kind);
  };
  mode_t mode = st.st_mode & 07777;
  if (attributes) {
    FileFacts facts;
    facts.mode = st.st_mode;
    facts.size = static_cast<std::uint64_t>(st.st_size);
    facts.blocks = static_cast<std::uint64_t>(st.st_blocks);
    facts.mtime = st.st_mtim;
    const auto slash = target.rfind('/');
    const AttributePlan plan = PlanAttributes(facts, target.substr(slash + 1), *attributes);
    if (plan.value && ::fsetxattr(out, kDosAttribName, plan.value->data(), plan.value->size(), 0) != 0) {
      if (!IgnorableXattrError(errno) && !TargetCannotHold(errno)) return errno;
      lost(LostMetadata::kAttributes);
    }
    mode = plan.mode;
  } else {
    char value[96];
    const ssize_t n = ::fgetxattr(in, kDosAttribName, value, sizeof value);
    // As documented: best effort.
    if (n > 0 && ::fsetxattr(out, kDosAttribName, value, static_cast<std::size_t>(n), 0) != 0 &&
        TargetCannotHold(errno))
      lost(LostMetadata::kAttributes);
  }
  // The ids the kernel started the program with: no call per file, and the
  // program never changes them.
  const auto me = static_cast<uid_t>(::getauxval(AT_EUID));
  const bool ownerAsked = me == 0 && (st.st_uid != me || st.st_gid != static_cast<gid_t>(::getauxval(AT_EGID)));
  if (ownerAsked) ::fchown(out, st.st_uid, st.st_gid);  // checked below with the rest
  if (::fchmod(out, mode) != 0 && !TargetCannotHold(errno)) return errno;
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (::futimens(out, times) != 0 && !TargetCannotHold(errno)) return errno;
  // What the file system kept, as it says: some take a chmod without a word
  // and keep nothing, and FAT keeps times to two seconds.
  struct stat kept {};
  if (loss != nullptr && ::fstat(out, &kept) == 0) NoteLostMetadata(st, mode, ownerAsked, kept, *loss);
  return 0;
}

}  // namespace

int CopyFileAt(int fromDir, const std::string& fromName, int toDir, const std::string& toName,
               const CopyProgress& progress, std::optional<std::uint32_t> attributes, MetadataLoss* loss) {
  struct stat st {};
  if (::fstatat(fromDir, fromName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (S_ISLNK(st.st_mode)) {
    if (progress && !progress(0, 0)) return ECANCELED;
    return CopySymlink(fromDir, fromName, toDir, toName, st);
  }
  if (!S_ISREG(st.st_mode)) return EOPNOTSUPP;  // devices, FIFOs, sockets hold no data to copy

  UniqueFd in(::openat(fromDir, fromName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (in.get() < 0) return errno;
  if (::fstat(in.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EOPNOTSUPP;
  for (int pass = 1;; ++pass) {
    const std::uint64_t total = static_cast<std::uint64_t>(st.st_size);
    if (progress && !progress(0, total)) return ECANCELED;
    PendingFile out;
    if (const int err = out.Open(toDir, toName); err != 0) return err;
    RangeCopier copier(in.get(), out.fd(), total, progress);
    int err = IsSparse(st) ? CopySparse(in.get(), out.fd(), st.st_size, copier) : copier.Copy(0, st.st_size);
    if (err != 0) return err;
    struct stat after {};
    if (::fstat(in.get(), &after) != 0) return errno;
    if (!SameSizeAndTime(st, after)) {
      if (pass == 2) return kCopySourceChanged;  // the unfinished copy goes, the old one stays
      st = after;
      continue;
    }
    err = CopyMetadata(in.get(), out.fd(), st, toName, attributes, loss);
    if (err == 0) err = out.Publish(toName);
    return err;
  }
}

int MoveFileAt(int fromDir, const std::string& fromName, int toDir, const std::string& toName,
               const CopyProgress& progress, bool* movedInPlace) {
  if (movedInPlace != nullptr) *movedInPlace = false;
  struct stat st {};
  if (::fstatat(fromDir, fromName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  int err = ::renameat2(fromDir, fromName.c_str(), toDir, toName.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
  if (err == EINVAL || err == ENOSYS) {
    // The file system cannot refuse to replace by itself.
    struct stat target {};
    if (::fstatat(toDir, toName.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    err = ::renameat(fromDir, fromName.c_str(), toDir, toName.c_str()) == 0 ? 0 : errno;
  }
  if (err == 0) {
    if (movedInPlace != nullptr) *movedInPlace = true;
    const std::uint64_t size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    if (progress) progress(size, size);
    return 0;
  }
  if (err != EXDEV || S_ISDIR(st.st_mode)) return err;
  struct stat target {};
  if (::fstatat(toDir, toName.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (const int copyErr = CopyFileAt(fromDir, fromName, toDir, toName, progress); copyErr != 0) return copyErr;
  return DeleteFileAt(fromDir, fromName);
}

int DeleteFileAt(int dir, const std::string& name) {
  struct stat st {};
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  return ::unlinkat(dir, name.c_str(), 0) == 0 ? 0 : errno;
}

int CreateDirectoryAt(int dir, const std::string& name) { return ::mkdirat(dir, name.c_str(), 0777) == 0 ? 0 : errno; }

int RemoveDirectoryAt(int dir, const std::string& name) {
  return ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

namespace {

// The directory a host path names an entry of, opened for the *at calls
// (symlinks on its way followed, as a path given by hand means them), and
// the entry's name.
struct HostEntry {
  UniqueFd dir;
  std::string name;
  int error = 0;
};

HostEntry OpenHostEntry(const std::string& path) {
  HostEntry entry;
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
  entry.dir.reset(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (entry.dir.get() < 0) entry.error = errno;
  if (entry.name.empty()) entry.error = EINVAL;
  return entry;
}

}  // namespace

int CopyHostFile(const std::string& from, const std::string& to, const CopyProgress& progress,
                 std::optional<std::uint32_t> attributes, MetadataLoss* loss) {
  const HostEntry source = OpenHostEntry(from), target = OpenHostEntry(to);
  if (source.error != 0) return source.error;
  if (target.error != 0) return target.error;
  return CopyFileAt(source.dir.get(), source.name, target.dir.get(), target.name, progress, attributes, loss);
}

int MoveHostFile(const std::string& from, const std::string& to, const CopyProgress& progress, bool* movedInPlace) {
  if (movedInPlace != nullptr) *movedInPlace = false;
  const HostEntry source = OpenHostEntry(from), target = OpenHostEntry(to);
  if (source.error != 0) return source.error;
  if (target.error != 0) return target.error;
  return MoveFileAt(source.dir.get(), source.name, target.dir.get(), target.name, progress, movedInPlace);
}

int DeleteHostFile(const std::string& path) {
  const HostEntry entry = OpenHostEntry(path);
  return entry.error != 0 ? entry.error : DeleteFileAt(entry.dir.get(), entry.name);
}

int CreateHostDirectory(const std::string& path) {
  const HostEntry entry = OpenHostEntry(path);
  return entry.error != 0 ? entry.error : CreateDirectoryAt(entry.dir.get(), entry.name);
}

int RemoveHostDirectory(const std::string& path) {
  const HostEntry entry = OpenHostEntry(path);
  return entry.error != 0 ? entry.error : RemoveDirectoryAt(entry.dir.get(), entry.name);
}

namespace {
// Runs an operation of the disk on the host path of a Windows path.
template <typename Op>
int OnHost(const DriveFiles& files, std::string_view path, Op op) {
  const auto host = files.ToHost(path);
  return host ? op(*host) : ENOENT;
}
}  // namespace

int FileOperations::CreateDirectory(std::string_view path) const {
  return OnHost(files_, path, [&](const std::string& host) {
    const int err = files_.Disk().CreateDirectory(host);
    if (err == 0) files_.NoteAdded(host);
    return err;
  });
}

int FileOperations::RemoveDirectory(std::string_view path) const {
  return OnHost(files_, path, [&](const std::string& host) {
    const int err = files_.Disk().RemoveDirectory(host);
    if (err == 0) files_.NoteRemoved(host);
    return err;
  });
}

int FileOperations::DeleteFile(std::string_view path) const {
  return OnHost(files_, path, [&](const std::string& host) {
    const int err = files_.Disk().DeleteFile(host);
    if (err == 0) files_.NoteRemoved(host);
    return err;
  });
}

int FileOperations::CopyFile(std::string_view from, std::string_view to, const CopyProgress& progress,
                             std::optional<std::uint32_t> attributes) const {
  return OnHost(files_, from, [&](const std::string& hostFrom) {
    return OnHost(files_, to, [&](const std::string& hostTo) {
      const int err = files_.Disk().CopyFile(hostFrom, hostTo, progress, attributes);
      if (err == 0) files_.NoteAdded(hostTo);
      return err;
    });
  });
}

int FileOperations::MoveFile(std::string_view from, std::string_view to, const CopyProgress& progress,
                             bool* movedInPlace) const {
  return OnHost(files_, from, [&](const std::string& hostFrom) {
    return OnHost(files_, to, [&](const std::string& hostTo) {
      const int err = files_.Disk().MoveFile(hostFrom, hostTo, progress, movedInPlace);
      if (err == 0) {
        files_.NoteRemoved(hostFrom);
        files_.NoteAdded(hostTo);
      }
      return err;
    });
  });
}

int FileOperations::GetAttributes(std::string_view path, std::uint32_t& attributes) const {
  return OnHost(files_, path, [&](const std::string& host) { return files_.Disk().GetAttributes(host, attributes); });
}

int FileOperations::SetAttributes(std::string_view path, std::uint32_t attributes) const {
  return OnHost(files_, path, [&](const std::string& host) { return files_.Disk().SetAttributes(host, attributes); });
}

}  // namespace v2
