#include "platform/disk_file_system.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <deque>

#include "platform/copy_support.h"
#include "platform/file_attributes.h"
#include "platform/file_operations.h"

namespace v2 {

namespace {

bool Covers(const std::string& root, const std::string& path) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

std::string Below(const std::string& root, const std::string& path) {
  if (root == "/") return path.substr(1);
  return path.size() == root.size() ? std::string() : path.substr(root.size() + 1);
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::deque<std::string> Components(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) parts.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

// A link met on the way: kLinkOnPath; other errors as they are.
int LinkOrError(int dir, const std::string& name, int err) {
  struct stat st {};
  if ((err == ENOTDIR || err == ELOOP) && ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(st.st_mode))
    return kLinkOnPath;
  return err;
}

// The walk of OpenBeneath one component at a time, for kernels without openat2.
int OpenBeneathByComponent(int root, const std::string& relative, int flags, UniqueFd& out) {
  const std::deque<std::string> parts = Components(relative);
  UniqueFd current;
  int at = root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == "..") return EXDEV;  // never above the root
    const bool last = i + 1 == parts.size();
    const int partFlags = last ? flags : O_PATH | O_DIRECTORY;
    UniqueFd next(::openat(at, part.c_str(), partFlags | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) return LinkOrError(at, part, errno);
    current = std::move(next);
    at = current.get();
  }
  if (parts.empty()) current.reset(::openat(root, ".", flags | O_CLOEXEC));
  if (!current.valid()) return errno;
  out = std::move(current);
  return 0;
}

}  // namespace

int OpenBeneath(int root, const std::string& relative, int flags, UniqueFd& out) {
  if (relative.empty()) {
    out.reset(::openat(root, ".", flags | O_CLOEXEC));
    return out.valid() ? 0 : errno;
  }
  struct open_how how {};
  // RESOLVE_NO_SYMLINKS covers the last name too; O_NOFOLLOW with
  // O_DIRECTORY would make a link there "not a directory" instead.
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const long fd = ::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
  if (fd >= 0) {
    out.reset(static_cast<int>(fd));
    return 0;
  }
  if (errno == ELOOP) return kLinkOnPath;
  if (errno == ENOSYS || errno == EPERM) return OpenBeneathByComponent(root, relative, flags, out);
  return errno;
}

int DiskFileSystem::OpenTrustedFolder(const std::string& path, UniqueFd& folder) {
  if (path.empty() || path[0] != '/') return ENOENT;
  UniqueFd current(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!current.valid()) return errno;
  std::deque<std::string> parts = Components(path);
  const uid_t me = ::geteuid();
  int links = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    if (part == ".") continue;
    UniqueFd next(::openat(current.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) return errno;
    struct stat st {};
    if (::fstat(next.get(), &st) != 0) return errno;
    if (S_ISLNK(st.st_mode)) {
      // Another user's link could point a root run anywhere.
      if (st.st_uid != 0 && st.st_uid != me) return kLinkOnPath;
      if (++links > 40) return ELOOP;
      char target[PATH_MAX];
      const ssize_t n = ::readlinkat(next.get(), "", target, sizeof target);
      if (n < 0) return errno;
      const std::string text(target, static_cast<std::size_t>(n));
      std::deque<std::string> more = Components(text);
      parts.insert(parts.begin(), more.begin(), more.end());
      if (!text.empty() && text[0] == '/') current.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
      continue;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    current = std::move(next);
  }
  folder = std::move(current);
  return 0;
}

DiskFileSystem::DiskFileSystem(std::vector<std::string> roots, std::int64_t recheckMs)
    : roots_(std::move(roots)), recheckMs_(recheckMs) {}

void DiskFileSystem::SetRoots(std::vector<std::string> roots) { roots_ = std::move(roots); }

const std::string* DiskFileSystem::RootOf(const std::string& path) const {
  const std::string* best = nullptr;
  for (const std::string& root : roots_)
    if (Covers(root, path) && (best == nullptr || root.size() > best->size())) best = &root;
  return best;
}

bool DiskFileSystem::StillThere(Held& held, bool now) const {
  if (held.lost) return false;
  const std::int64_t at = NowMs();
  if (!now && at - held.checkedMs < recheckMs_) return true;
  held.checkedMs = at;
  UniqueFd again;
  struct stat st {};
  const bool same = OpenTrustedFolder(held.path, again) == 0 && ::fstat(again.get(), &st) == 0 &&
                    st.st_dev == held.device && st.st_ino == held.inode;
  if (!same) held.lost = true;
  return same;
}

int DiskFileSystem::Locate(const std::string& path, Place& place) const {
  if (path.empty() || path[0] != '/') return ENOENT;
  const std::string* root = RootOf(path);
  const std::string rootPath = root != nullptr ? *root : std::string("/");
  const std::lock_guard<std::mutex> lock(mutex_);
  Held* best = nullptr;
  for (const auto& held : held_)
    if (held->path.size() >= rootPath.size() && Covers(held->path, path) &&
        (best == nullptr || held->path.size() > best->path.size()))
      best = held.get();
  if (best != nullptr) {
    if (!StillThere(*best, false)) return kDiskChanged;
    place.root = best->fd.get();
    place.below = Below(best->path, path);
    return 0;
  }
  UniqueFd fd;
  if (const int err = OpenTrustedFolder(rootPath, fd); err != 0) return err;
  place.root = fd.get();
  place.below = Below(rootPath, path);
  if (runDepth_ == 0) {
    place.owned = std::move(fd);
    return 0;
  }
  return Hold(rootPath, std::move(fd));
}

int DiskFileSystem::Hold(const std::string& path, UniqueFd fd) const {
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  auto held = std::make_unique<Held>();
  held->path = path;
  held->device = st.st_dev;
  held->inode = st.st_ino;
  held->checkedMs = NowMs();
  held->fd = std::move(fd);
  held_.push_back(std::move(held));
  return 0;
}

int DiskFileSystem::Open(const std::string& path, int flags, UniqueFd& out) const {
  Place place;
  if (const int err = Locate(path, place); err != 0) return err;
  return OpenBeneath(place.root, place.below, flags, out);
}

int DiskFileSystem::OpenEntry(const std::string& path, Entry& entry) const {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ENOENT;
  entry.name = path.substr(slash + 1);
  if (entry.name.empty() || entry.name == "." || entry.name == "..") return EINVAL;
  return Open(slash == 0 ? std::string("/") : path.substr(0, slash), O_PATH | O_DIRECTORY, entry.dir);
}

int DiskFileSystem::OnEntry(const std::string& path, int (*operation)(int dir, const std::string& name)) const {
  Entry entry;
  if (const int err = OpenEntry(path, entry); err != 0) return err;
  return operation(entry.dir.get(), entry.name);
}

int DiskFileSystem::OpenDirectory(const std::string& path, UniqueFd& directory) const {
  return Open(path, O_RDONLY | O_DIRECTORY, directory);
}

int DiskFileSystem::CopyFile(const std::string& from, const std::string& to, const CopyProgress& progress,
                             std::optional<std::uint32_t> attributes, MetadataLoss* loss) const {
  Entry source, target;
  if (const int err = OpenEntry(from, source); err != 0) return err;
  if (const int err = OpenEntry(to, target); err != 0) return err;
  return CopyFileAt(source.dir.get(), source.name, target.dir.get(), target.name, progress, attributes, loss);
}

int DiskFileSystem::MoveFile(const std::string& from, const std::string& to, const CopyProgress& progress,
                             bool* movedInPlace) const {
  if (movedInPlace != nullptr) *movedInPlace = false;
  Entry source, target;
  if (const int err = OpenEntry(from, source); err != 0) return err;
  if (const int err = OpenEntry(to, target); err != 0) return err;
  return MoveFileAt(source.dir.get(), source.name, target.dir.get(), target.name, progress, movedInPlace);
}

int DiskFileSystem::DeleteFile(const std::string& path) const { return OnEntry(path, DeleteFileAt); }

int DiskFileSystem::CreateDirectory(const std::string& path) const { return OnEntry(path, CreateDirectoryAt); }

int DiskFileSystem::RemoveDirectory(const std::string& path) const { return OnEntry(path, RemoveDirectoryAt); }

PathKind DiskFileSystem::KindOf(const std::string& path) const {
  Entry entry;
  struct stat st {};
  if (OpenEntry(path, entry) != 0 || ::fstatat(entry.dir.get(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return PathKind::kMissing;
  return S_ISDIR(st.st_mode) ? PathKind::kDirectory : PathKind::kFile;
}

bool DiskFileSystem::SameFile(const std::string& a, const std::string& b) const {
  Entry first, second;
  struct stat sa {
  }, sb{};
  // b first: a copy's target is usually still missing.
  if (OpenEntry(b, second) != 0 || ::fstatat(second.dir.get(), second.name.c_str(), &sb, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  if (OpenEntry(a, first) != 0 || ::fstatat(first.dir.get(), first.name.c_str(), &sa, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int DiskFileSystem::BetweenDirectories(const std::string& from, const std::string& to,
                                       int (*operation)(int fromFd, int toFd)) const {
  UniqueFd source, target;
  if (const int err = Open(from, O_PATH | O_DIRECTORY, source); err != 0) return err;
  if (const int err = Open(to, O_PATH | O_DIRECTORY, target); err != 0) return err;
  return operation(source.get(), target.get());
}

int DiskFileSystem::CopyDirectoryMode(const std::string& from, const std::string& to) const {
  return BetweenDirectories(from, to, CopyDirectoryModeAt);
}

int DiskFileSystem::CopyDirectoryTime(const std::string& from, const std::string& to) const {
  return BetweenDirectories(from, to, CopyDirectoryTimeAt);
}

// The entry's path through its directory's descriptor: the directory is the
// one opened, and the attribute calls do not follow the name itself.
int DiskFileSystem::GetAttributes(const std::string& path, std::uint32_t& attributes) const {
  Entry entry;
  if (const int err = OpenEntry(path, entry); err != 0) return err;
  return GetHostAttributes(DescriptorPath(entry.dir.get()) + "/" + entry.name, attributes);
}

int DiskFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) const {
  Entry entry;
  if (const int err = OpenEntry(path, entry); err != 0) return err;
  return SetHostAttributes(DescriptorPath(entry.dir.get()) + "/" + entry.name, attributes);
}

int DiskFileSystem::RenameToCase(const std::string& directory, const std::string& name, std::string* previous) const {
  UniqueFd dir;
  if (const int err = Open(directory, O_PATH | O_DIRECTORY, dir); err != 0) return err;
  return RenameToCaseAt(dir.get(), name, previous);
}

void DiskFileSystem::BeginRun() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  ++runDepth_;
}

void DiskFileSystem::EndRun() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (runDepth_ > 0 && --runDepth_ == 0) held_.clear();
}

int DiskFileSystem::AddRunFolder(const std::string& path) const {
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::lock_guard<std::mutex> lock(mutex_);
  if (runDepth_ == 0) return 0;
  for (const auto& held : held_)
    if (held->path == folder) return 0;
  UniqueFd fd;
  if (const int err = OpenTrustedFolder(folder, fd); err != 0) return err;
  return Hold(folder, std::move(fd));
}

std::string DiskFileSystem::LostFolder() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& held : held_)
    if (!StillThere(*held, true)) return held->path;
  return {};
}

}  // namespace v2
