/*
 * Maps host paths to names that exist on disk, matching without regard to case. One directory's
 * names are cached in names_, keyed by case-folded form, each holding the byte-least real
 * spelling. The cache counts as current only while the directory's device, inode and modification
 * time equal the recorded ones. Resolve tries the cached directory first, then an exact lstat,
 * then a lookup of the last component only, and last a walk from the root prefix. NoteAdded and
 * NoteRemoved patch the cache for the program's own changes and move the recorded time along, so
 * those changes need no reread.
 */
#include "platform/case_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/directory_enumerator.h"
#include "platform/name_match.h"

namespace v2 {

namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void SplitPath(const std::string& path, std::string& dir, std::string& name) {
  const auto slash = path.rfind('/');
  // "/a" gives dir "/" and name "a"; "/x/a" gives "/x" and "a".
  dir = slash == 0 ? "/" : path.substr(0, slash);
  name = path.substr(slash + 1);
}

}  // namespace

std::u32string FoldedName(std::string_view name) {
  std::u32string folded;
  folded.reserve(name.size());
  // NextCodePoint advances i past each decoded code point.
  for (std::size_t i = 0; i < name.size();) folded.push_back(FoldCase(NextCodePoint(name, i)));
  return folded;
}

std::string CaseLookup::Find(int dirFd, std::string_view name) {
  struct stat st {};
  // A descriptor that cannot be examined gives an empty result, the same as no match.
  if (::fstat(dirFd, &st) != 0) return {};
  return Find(dirFd, st, name);
}

bool CaseLookup::KeptFor(const struct stat& st) const {
  // Adding or removing an entry changes the directory's modification time, so a cache matching all
  // three values still lists the directory's current names.
  return valid_ && st.st_dev == dev_ && st.st_ino == ino_ && SameTime(st.st_mtim, mtime_);
}

std::string CaseLookup::Find(int dirFd, const struct stat& st, std::string_view name) {
  if (!KeptFor(st)) {
    // The cache is marked invalid while it is rebuilt and marked valid only after every name is
    // kept.
    valid_ = false;
    names_.clear();
    for (const std::string& real : DirectoryNames(dirFd)) Keep(real);
    valid_ = true;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    mtime_ = st.st_mtim;  // taken before reading: a change meanwhile shows next time
  }
  const auto it = names_.find(FoldedName(name));
  return it == names_.end() ? std::string() : it->second.least;
}

void CaseLookup::Keep(const std::string& real) {
  // Keeping "abc" after "ABC": both fold alike, so no entry is added; the names differ, so several
  // becomes true, and "ABC" stays least because it sorts first in byte order.
  auto [it, added] = names_.try_emplace(FoldedName(real), Variants{real, false});
  if (added || real == it->second.least) return;
  it->second.several = true;
  if (real < it->second.least) it->second.least = real;
}

std::string CaseLookup::Resolve(const std::string& hostPath, std::size_t rootLength) {
  struct stat st {};
  const auto slash = hostPath.rfind('/');
  // A parent is taken only when the last slash lies at or past the root prefix and a name follows
  // it; "/r/x/" has none.
  const bool hasParent = slash != std::string::npos && slash >= rootLength && slash + 1 < hostPath.size();
  const std::string parent = !hasParent ? std::string() : slash == 0 ? std::string("/") : hostPath.substr(0, slash);
  // In the directory whose names are kept (a copy's target directory) the
  // kept names answer at the cost of one stat.
  if (hasParent && valid_ && parent == path_ && ::stat(parent.c_str(), &st) == 0 && KeptFor(st)) {
    const std::string name = hostPath.substr(slash + 1);
    const auto it = names_.find(FoldedName(name));
    // The cache is current and lacks the name, so no spelling of it exists and the path is
    // returned as given.
    if (it == names_.end()) return hostPath;
    // Several names of the same letters: the exact one first, if it is one.
    if (it->second.several && ::lstat(hostPath.c_str(), &st) == 0) return hostPath;
    return parent + "/" + it->second.least;
  }
  if (::lstat(hostPath.c_str(), &st) == 0) return hostPath;  // exact names: the usual case
  // A new name in an existing directory: only the last component is looked for.
  if (hasParent && ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    const std::string name = hostPath.substr(slash + 1);
    std::string match;
    // A current cache means Find never reads its descriptor, so -1 avoids an open.
    if (KeptFor(st)) {
      match = Find(-1, st, name);
    } else if (const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
      match = Find(fd, st, name);
      ::close(fd);
    }
    // Recording the parent lets the next call in the same directory take the cached route at the
    // top.
    path_ = parent;
    return match.empty() ? hostPath : parent + "/" + match;
  }
  // Find calls during the walk may cache a directory whose path is not recorded, so the cached
  // route is switched off.
  path_.clear();
  const std::string root = rootLength == 0 ? std::string("/") : hostPath.substr(0, rootLength);
  int dirFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return hostPath;
  std::string out = hostPath.substr(0, rootLength);
  std::size_t pos = rootLength;
  while (pos < hostPath.size()) {
    if (hostPath[pos] == '/') {
      ++pos;
      continue;
    }
    std::size_t end = hostPath.find('/', pos);
    if (end == std::string::npos) end = hostPath.size();
    std::string part = hostPath.substr(pos, end - pos);
    // A component is searched without regard to case only when its exact name does not exist.
    if (dirFd >= 0 && ::fstatat(dirFd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      std::string match = Find(dirFd, part);
      if (!match.empty()) part = std::move(match);
    }
    out += "/" + part;
    pos = end;
    if (dirFd >= 0 && pos < hostPath.size()) {
      const int next = ::openat(dirFd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(dirFd);
      dirFd = next;  // -1: the rest is kept as given
    }
  }
  // dirFd is -1 here when a component could not be opened as a directory.
  if (dirFd >= 0) ::close(dirFd);
  return out;
}

bool CaseLookup::Matches(const std::string& dirPath, struct stat& st) const {
  // Unlike KeptFor, this ignores the modification time, which the program's own change has just
  // moved.
  return valid_ && ::stat(dirPath.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
}

void CaseLookup::NoteAdded(const std::string& hostPath) {
  std::string dir, name;
  SplitPath(hostPath, dir, name);
  struct stat st {};
  if (!Matches(dir, st)) return;
  Keep(name);
  // Recording the new time keeps the patched cache current without a reread.
  mtime_ = st.st_mtim;
}

void CaseLookup::NoteRemoved(const std::string& hostPath) {
  std::string dir, name;
  SplitPath(hostPath, dir, name);
  struct stat st {};
  if (!Matches(dir, st)) return;
  const auto it = names_.find(FoldedName(name));
  if (it != names_.end() && (it->second.several || it->second.least == name)) {
    valid_ = false;  // another name of the same letters may remain: read again
  } else {
    // Only the removed name's spelling is affected, so the cache stays current under the new time.
    mtime_ = st.st_mtim;
  }
}

}  // namespace v2
