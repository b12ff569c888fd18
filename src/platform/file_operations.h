#pragma once
// File operations on Windows paths: create and remove directories, delete,
// copy and move with progress, attributes. Each returns 0 or an errno value
// (ECANCELED when the progress callback asked to stop) and reports nothing
// itself: its callers report through the error reporter.
//
// A copy is written to an unnamed file in the target's directory (O_TMPFILE;
// where the file system has none, a temporary name beside the target, "." +
// name + ".v2~XXXXXX") and given the target's name only when complete, so
// an interrupted copy never leaves a half file and the old copy survives
// until the new one is whole; on failure or cancel nothing is left behind.
// Mode, times, owner (as root) and the stored attributes follow the data;
// what the target cannot hold of them (FAT, exFAT) is counted in the
// MetadataLoss given and never costs the copy.
// A source whose size or modification time at the end of the copy differs
// from the start is copied once more; changed again, the copy is given up
// (kCopySourceChanged) and the old copy stays: a backup is never a mix of
// two versions.
// Symlinks are copied as links, never as what they point to; where the
// target holds no symlinks the copy fails (kCopyLinkNotHeld). Sparse files
// keep their holes.
// Delete unlinks: a file is never truncated first (a hard link elsewhere
// keeps its data).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/copy_progress.h"
#include "platform/drive_files.h"
#include "platform/metadata_loss.h"

namespace v2 {

// Operations on the entries of open directories (a descriptor, O_PATH will
// do, and one name): nothing on the way is looked up again, and the entry
// itself is never followed when it is a symlink.
int CopyFileAt(int fromDir, const std::string& fromName, int toDir, const std::string& toName,
               const CopyProgress& progress = {}, std::optional<std::uint32_t> attributes = std::nullopt,
               MetadataLoss* loss = nullptr);
int MoveFileAt(int fromDir, const std::string& fromName, int toDir, const std::string& toName,
               const CopyProgress& progress = {}, bool* movedInPlace = nullptr);
int DeleteFileAt(int dir, const std::string& name);  // EISDIR for a directory
int CreateDirectoryAt(int dir, const std::string& name);
int RemoveDirectoryAt(int dir, const std::string& name);  // it must be empty

// The same on host paths given by hand: symlinks on the way to the entry
// are followed, the entry itself is not. A run's file work goes through
// FileSystem instead, which follows none below a drive root.
// With attributes given, the copy gets those (R, H, S, A, T, O, I) instead of
// the source's, in the same pass: the engine's "source's attributes plus
// archive" costs nothing extra then.
int CopyHostFile(const std::string& from, const std::string& to, const CopyProgress& progress = {},
                 std::optional<std::uint32_t> attributes = std::nullopt, MetadataLoss* loss = nullptr);
// rename(2) when the target does not exist (EEXIST when it does); across file
// systems a copy and then the source's deletion. movedInPlace says which.
int MoveHostFile(const std::string& from, const std::string& to, const CopyProgress& progress = {},
                 bool* movedInPlace = nullptr);
int DeleteHostFile(const std::string& path);  // EISDIR for a directory
int CreateHostDirectory(const std::string& path);
int RemoveHostDirectory(const std::string& path);  // it must be empty

class FileOperations {
 public:
  explicit FileOperations(const DriveFiles& files) : files_(files) {}

  int CreateDirectory(std::string_view path) const;
  int RemoveDirectory(std::string_view path) const;
  int DeleteFile(std::string_view path) const;
  int CopyFile(std::string_view from, std::string_view to, const CopyProgress& progress = {},
               std::optional<std::uint32_t> attributes = std::nullopt) const;
  int MoveFile(std::string_view from, std::string_view to, const CopyProgress& progress = {},
               bool* movedInPlace = nullptr) const;
  int GetAttributes(std::string_view path, std::uint32_t& attributes) const;
  int SetAttributes(std::string_view path, std::uint32_t attributes) const;

 private:
  const DriveFiles& files_;
};

}  // namespace v2
