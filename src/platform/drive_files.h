#pragma once
// The program's view of the file system: Windows paths on the drive table.
// Owned once by the application object and handed to whoever needs disk
// access. Names are looked up as on Windows: the exact name first, then a
// match without regard to case in its directory. Not thread-safe (the
// look-up keeps a directory's names): use it from the thread that owns it.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/case_lookup.h"
#include "platform/drive_table.h"
#include "platform/file_system.h"
#include "platform/path_kind.h"

namespace v2 {

class DiskFileSystem;

class DriveFiles {
 public:
  // The current directory starts as the process's own, as a Windows path
  // on its drive; every other drive's current directory is its root.
  explicit DriveFiles(DriveTable drives = DriveTable::FromEnvironment());
  virtual ~DriveFiles() = default;
  // Moved, never copied: a copy would share the disk and its run state.
  DriveFiles(DriveFiles&&) = default;
  DriveFiles& operator=(DriveFiles&&) = default;

  const DriveTable& Drives() const { return drives_; }
  void SetDrives(DriveTable drives);

  // The file system a run's file work goes through: the disk, reached below
  // the drive roots without following links; tests put another in its place.
  const FileSystem& Disk() const { return *fileSystem_; }
  void SetFileSystem(std::shared_ptr<const FileSystem> fileSystem) { fileSystem_ = std::move(fileSystem); }
  std::shared_ptr<const FileSystem> SharedDisk() const { return fileSystem_; }

  // The host path of a Windows path (surrounding quotes allowed), each
  // existing component matched as described above; the components that do
  // not exist are kept as given. Nothing for a path on no drive.
  std::optional<std::string> ToHost(std::string_view windowsPath) const;

  // The host path of a name in a directory already found through ToHost,
  // the name matched as ToHost matches it; one look-up instead of one per
  // component, for the many files of one directory.
  std::string HostBelow(const std::string& hostDirectory, std::string_view name) const;

  // What the path names; kMissing also for an empty path. Surrounding
  // double quotes are accepted (a trailing quote is removed only when the
  // text also begins with one).
  PathKind FileExists(std::string_view windowsPath) const;

  // The full path "X:\a\b" of a path that may lack the drive ("\a"), be
  // relative to a drive's current directory ("X:a", "a\b") or hold "." and
  // ".." (never above the root). "/" counts as "\"; a trailing "\" is kept.
  // Nothing for an invalid drive letter or a UNC path.
  std::optional<std::string> FullPath(std::string_view path) const;

  // The current drive letter and the current directory of a drive ("C:\Data",
  // "E:\"); a letter without a current directory of its own gives its root.
  char CurrentDrive() const { return currentDrive_; }
  std::string CurrentDirectory() const { return CurrentDirectory(currentDrive_); }
  std::string CurrentDirectory(char letter) const;
  // Makes a directory current (and its drive the current drive): 0, or
  // errno (ENOENT, ENOTDIR, EACCES when it cannot be entered).
  int SetCurrentDirectory(std::string_view windowsPath);
  // Whether SetCurrentDirectory would succeed, without changing anything.
  int CanEnterDirectory(std::string_view windowsPath) const;

  // The program created or removed a host path (keeps the look-up current).
  void NoteAdded(const std::string& hostPath) const { lookup_.NoteAdded(hostPath); }
  void NoteRemoved(const std::string& hostPath) const { lookup_.NoteRemoved(hostPath); }

  // Program search: directory and name joined with "\" when that is an
  // existing file; else its full path when that is one; else the name
  // (file name and extension only) searched in the PATH directories, which
  // need lie under no drive letter. The host path found, or nothing.
  std::optional<std::string> FindProgram(std::string_view directory, std::string_view name) const;

 private:
  DriveTable drives_;
  std::shared_ptr<DiskFileSystem> disk_;
  std::shared_ptr<const FileSystem> fileSystem_;
  char currentDrive_ = 'C';
  std::array<std::string, 26> currentDirs_{};  // empty: the root
  mutable CaseLookup lookup_;
};

// Removes one pair of surrounding quotes: a trailing quote only when the text
// also begins with one.
std::string_view Unquoted(std::string_view path);

}  // namespace v2
