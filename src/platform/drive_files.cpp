/*
 * Maps Windows-style drive paths onto host paths through the drive table, and keeps a current
 * directory for each drive to resolve relative paths. The constructor and SetDrives pass the
 * table's roots to the disk file system, so both agree on which folders a run may reach. ToHost
 * and HostBelow build the literal host path first. They then let the case look-up match its
 * existing components, giving it the root length so that the root itself is never matched.
 * FullPath builds the absolute drive path that CanEnterDirectory, SetCurrentDirectory and
 * FindProgram then convert.
 */
#include "platform/drive_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/disk_file_system.h"
#include "platform/environment.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace v2 {

namespace {

// 0 to 25 for a letter in either case, -1 for anything else; e.g. 'e' gives 4.
int LetterIndex(char letter) {
  const char up = ToUpperAscii(letter);
  return (up >= 'A' && up <= 'Z') ? up - 'A' : -1;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// "\"C:\a\"" and "\"C:\a" both give C:\a; "C:\a\"" stays as it is.
std::string_view Unquoted(std::string_view path) {
  if (!path.empty() && path.front() == '"') {
    path.remove_prefix(1);
    if (!path.empty() && path.back() == '"') path.remove_suffix(1);
  }
  return path;
}

namespace {

// Roots come in letter order, and letters without a root are skipped.
std::vector<std::string> RootsOf(const DriveTable& drives) {
  std::vector<std::string> roots;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (const std::string* root = drives.Root(letter)) roots.push_back(*root);
  return roots;
}

}  // namespace

// The disk is given the new roots at once, so this inherits SetRoots' rule of not being called
// while a run holds folders.
void DriveFiles::SetDrives(DriveTable drives) {
  drives_ = std::move(drives);
  disk_->SetRoots(RootsOf(drives_));
}

// disk_ is built from drives_ after the move, which depends on drives_ being declared before
// disk_.
DriveFiles::DriveFiles(DriveTable drives)
    : drives_(std::move(drives)), disk_(std::make_shared<DiskFileSystem>(RootsOf(drives_))), fileSystem_(disk_) {
  // Takes the first lettered drive and stops at the first one from C on: with A, C and D it takes
  // C; with only A and B, it takes B; with none, 'C' stays.
  for (int i = 0; i < 26; ++i) {
    if (drives_.Root(static_cast<char>('A' + i)) != nullptr) {
      currentDrive_ = static_cast<char>('A' + i);
      if (currentDrive_ >= 'C') break;
    }
  }
  // getcwd with a null buffer allocates the text, hence the free; a directory under no root leaves
  // the choice above.
  if (char* cwd = ::getcwd(nullptr, 0)) {
    if (auto windows = drives_.ToWindows(cwd)) {
      currentDrive_ = (*windows)[0];
      currentDirs_[currentDrive_ - 'A'] = *windows;
    }
    std::free(cwd);
  }
}

// path[0] is safe because a literal result needs "X:" with a rooted letter. E.g. root "/srv/data"
// and "C:\Docs" give "/srv/data/Docs" with a root length of 9.
std::optional<std::string> DriveFiles::ToHost(std::string_view windowsPath) const {
  const std::string_view path = Unquoted(windowsPath);
  auto literal = drives_.ToHost(path);
  if (!literal) return std::nullopt;
  const std::string& root = *drives_.Root(path[0]);
  return lookup_.Resolve(*literal, root == "/" ? 0 : root.size());
}

// "/srv/d" becomes "/srv/d/" with root length 6; "/" gives root length 0.
std::string DriveFiles::HostBelow(const std::string& hostDirectory, std::string_view name) const {
  std::string path = hostDirectory;
  if (path.empty() || path.back() != '/') path += '/';
  const std::size_t rootLength = path.size() == 1 ? 0 : path.size() - 1;
  path += name;
  return lookup_.Resolve(path, rootLength);
}

PathKind DriveFiles::FileExists(std::string_view windowsPath) const {
  const auto host = ToHost(windowsPath);
  return host ? HostFileExists(*host) : PathKind::kMissing;
}

std::string DriveFiles::CurrentDirectory(char letter) const {
  const int i = LetterIndex(letter);
  if (i < 0) return {};
  if (!currentDirs_[i].empty()) return currentDirs_[i];
  return std::string{static_cast<char>('A' + i), ':', '\\'};
}

// Parts form a stack, and ".." pops only when the stack is not empty, so the result never rises
// above the root. E.g. with D's current directory "D:\a\b", "D:..\c\" gives "D:\a\c\".
std::optional<std::string> DriveFiles::FullPath(std::string_view path) const {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return std::nullopt;  // UNC
  char letter = currentDrive_;
  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':') {
    if (LetterIndex(path[0]) < 0) return std::nullopt;
    letter = ToUpperAscii(path[0]);
    rest = path.substr(2);
  }
  std::vector<std::string> parts;
  const auto append = [&parts](std::string_view text) {
    std::size_t pos = 0;
    // The loop runs to pos == size, so the text after the last separator is read; doubled
    // separators give empty parts, which are skipped.
    while (pos <= text.size()) {
      std::size_t end = pos;
      while (end < text.size() && !IsSeparator(text[end])) ++end;
      const std::string_view part = text.substr(pos, end - pos);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.emplace_back(part);
      }
      pos = end + 1;
    }
  };
  // A current directory always starts with "X:\", so substr(2) leaves "\..." for the
  // drive-relative base.
  if (rest.empty() || !IsSeparator(rest[0])) append(std::string_view(CurrentDirectory(letter)).substr(2));
  append(rest);
  std::string full{letter, ':'};
  for (const std::string& part : parts) full += "\\" + part;
  // No parts gives the root "X:\".
  if (parts.empty() || (!rest.empty() && IsSeparator(rest.back()))) full.push_back('\\');
  return full;
}

// FullPath comes first because DriveTable::ToHost refuses drive-relative paths; stat follows
// links, and access with X_OK tests search permission.
int DriveFiles::CanEnterDirectory(std::string_view windowsPath) const {
  const auto full = FullPath(Unquoted(windowsPath));
  const auto host = full ? ToHost(*full) : std::nullopt;
  if (!host) return ENOENT;
  struct stat st {};
  if (::stat(host->c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return ::access(host->c_str(), X_OK) == 0 ? 0 : errno;
}

int DriveFiles::SetCurrentDirectory(std::string_view windowsPath) {
  if (const int err = CanEnterDirectory(windowsPath); err != 0) return err;
  // FullPath cannot fail here, because CanEnterDirectory just succeeded with it.
  std::string dir = *FullPath(Unquoted(windowsPath));
  // The root "X:\" keeps its backslash; any other directory is stored without one, e.g. "C:\Data".
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  currentDrive_ = dir[0];
  currentDirs_[currentDrive_ - 'A'] = dir;
  return 0;
}

std::optional<std::string> DriveFiles::FindProgram(std::string_view directory, std::string_view name) const {
  std::string joined(directory);
  if (!joined.empty() && joined.back() != '\\') joined.push_back('\\');
  joined.append(Unquoted(name));
  // This first try takes only absolute drive paths; the FullPath try next covers a relative
  // directory or an empty one.
  if (FileExists(joined) == PathKind::kFile) return ToHost(joined);
  if (const auto full = FullPath(joined); full && FileExists(*full) == PathKind::kFile) return ToHost(*full);

  std::string_view fileName = Unquoted(name);
  // Only the text after the last "\", "/" or ":" is searched for, e.g. "C:\Tools\run.exe" gives
  // "run.exe".
  if (const auto cut = fileName.find_last_of("\\/:"); cut != std::string_view::npos) fileName.remove_prefix(cut + 1);
  if (fileName.empty()) return std::nullopt;
  for (const std::string& dir : SearchPathDirectories()) {
    const std::string candidate = dir + "/" + std::string(fileName);
    struct stat st {};
    // PATH hits are returned as the host text itself, without any case look-up.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
  }
  return std::nullopt;
}

}  // namespace v2
