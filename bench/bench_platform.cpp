// Runs the platform layer on a host tree, for the benchmarks.
//
//   bench_platform enum <dir> [--short-names | --derived-attributes]
//                                               every entry with all fields (8.3 names too,
//                                               or without the stored attributes)
//   bench_platform bare <dir>                   the floor: readdir + fstatat only
//   bench_platform copy <src> <dst>             a tree copy as the engine does it
//   bench_platform wincopy <src> <dst>          the same through drive letters and
//                                               Windows paths (C: = src, E: = dst's parent)
//   bench_platform copyfile <src> <dst>         one file

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/directory_enumerator.h"
#include "platform/file_attributes.h"
#include "platform/file_operations.h"

namespace {

// Counts summed over the whole recursion of one mode; Report turns a nonzero failure count into
// exit status 1.
struct Totals {
  std::uint64_t entries = 0;
  std::uint64_t bytes = 0;
  std::uint64_t failures = 0;
};

// Drops the self and parent entries, which the enumeration and copy functions would otherwise
// recurse into without end.
bool IsDot(const std::string& name) { return name == "." || name == ".."; }

// Depth-first: subdirectory paths are only collected inside the callback, and the recursion runs
// after the find for this directory has returned.
void Enumerate(const std::string& dir, const v2::FindOptions& options, Totals& totals) {
  std::vector<std::string> subdirs;
  const v2::FindResult r = v2::FindInHostDirectory(dir, "*.*", false, options, [&](v2::FindEntry& e) {
    if (IsDot(e.name)) return true;
    ++totals.entries;
    totals.bytes += e.size;
    // A directory is followed only when its reparse-point bit is clear, so a linked directory is
    // counted but not descended.
    if ((e.attributes & (v2::kAttrDirectory | v2::kAttrReparsePoint)) == v2::kAttrDirectory)
      subdirs.push_back(dir + "/" + e.name);
    return true;
  });
  // No matching entries is not a failure; any other non-ok status adds one failure and the
  // collected subdirectories are still visited.
  if (r.status != v2::FindStatus::kOk && r.status != v2::FindStatus::kFileNotFound) ++totals.failures;
  for (const std::string& sub : subdirs) Enumerate(sub, options, totals);
}

// Takes over dirFd through fdopendir and closes it with closedir; names are resolved relative to
// the open directory, so no path strings are built.
void Bare(int dirFd, Totals& totals) {
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) return;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0'))) continue;
    struct stat st {};
    // Links are stat'ed themselves, so a link to a directory is never descended; an entry that
    // fails to stat is neither counted nor a failure.
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    ++totals.entries;
    if (S_ISDIR(st.st_mode)) {
      // The new descriptor is owned and closed by the recursive call.
      const int sub = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (sub >= 0) Bare(sub, totals);
    } else {
      // Only non-directories add bytes, whereas Enumerate adds the reported size of every entry.
      totals.bytes += static_cast<std::uint64_t>(st.st_size);
    }
  }
  ::closedir(dir);
}

// What the engine's copy does per item: create the directory, copy the file,
// give the copy the source's attributes plus archive.
void CopyTree(const std::string& from, const std::string& to, Totals& totals) {
  // A directory that cannot be created costs one failure and its whole subtree is skipped.
  if (v2::CreateHostDirectory(to) != 0) {
    ++totals.failures;
    return;
  }
  std::vector<std::string> subdirs;
  v2::FindInHostDirectory(from, "*.*", false, {}, [&](v2::FindEntry& e) {
    if (IsDot(e.name)) return true;
    if (e.attributes & v2::kAttrDirectory) {
      subdirs.push_back(e.name);
      return true;
    }
    const std::string target = to + "/" + e.name;
    // Entries and bytes count only files copied without error.
    if (v2::CopyHostFile(from + "/" + e.name, target, {}, e.attributes | v2::kAttrArchive) != 0) {
      ++totals.failures;
    } else {
      ++totals.entries;
      totals.bytes += e.size;
    }
    return true;
  });
  for (const std::string& sub : subdirs) CopyTree(from + "/" + sub, to + "/" + sub, totals);
}

// The engine's view: Windows specs enumerated, Windows paths copied.
void CopyWindowsTree(const v2::DriveFiles& files, const std::string& from, const std::string& to, Totals& totals) {
  // Both paths are drive-letter paths, resolved to host paths through the drive table behind
  // files.
  const v2::FileOperations ops(files);
  if (ops.CreateDirectory(to) != 0) {
    ++totals.failures;
    return;
  }
  std::vector<std::string> subdirs;
  // For the root "C:" this spec is "C:\*.*".
  v2::DirectoryEnumerator(files).Find(from + "\\*.*", {}, [&](v2::FindEntry& e) {
    if (IsDot(e.name)) return true;
    if (e.attributes & v2::kAttrDirectory) {
      subdirs.push_back(e.name);
    } else if (ops.CopyFile(from + "\\" + e.name, to + "\\" + e.name, {}, e.attributes | v2::kAttrArchive) != 0) {
      ++totals.failures;
    } else {
      ++totals.entries;
      totals.bytes += e.size;
    }
    return true;
  });
  for (const std::string& sub : subdirs) CopyWindowsTree(files, from + "\\" + sub, to + "\\" + sub, totals);
}

int Report(const Totals& totals) {
  std::printf("%llu entries, %llu bytes, %llu failures\n", static_cast<unsigned long long>(totals.entries),
              static_cast<unsigned long long>(totals.bytes), static_cast<unsigned long long>(totals.failures));
  return totals.failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // With no mode given, mode is empty and falls through to the usage text.
  const std::string mode = argc > 1 ? argv[1] : "";
  Totals totals;
  if (mode == "enum" && argc >= 3) {
    v2::FindOptions options;
    // Only argv[3] is looked at, so one of the two flags takes effect per run; attributes stay
    // stored unless --derived-attributes is given.
    options.shortNames = argc > 3 && std::strcmp(argv[3], "--short-names") == 0;
    options.storedAttributes = !(argc > 3 && std::strcmp(argv[3], "--derived-attributes") == 0);
    Enumerate(argv[2], options, totals);
    return Report(totals);
  }
  if (mode == "bare" && argc == 3) {
    // Bare owns this descriptor from here on.
    const int fd = ::open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 1;
    Bare(fd, totals);
    return Report(totals);
  }
  if (mode == "copy" && argc == 4) {
    CopyTree(argv[2], argv[3], totals);
    return Report(totals);
  }
  if (mode == "wincopy" && argc == 4) {
    const std::string dst = argv[3];
    // The destination is split at its last slash: "/tmp/out/copy" maps E to "/tmp/out" and copies
    // into E:\copy; a slash at position 0 would leave an empty parent, so it is refused.
    const auto slash = dst.rfind('/');
    if (slash == std::string::npos || slash == 0) return 2;
    const auto drives = v2::DriveTable::Parse("C=" + std::string(argv[2]) + ";E=" + dst.substr(0, slash));
    if (!drives) return 2;
    const v2::DriveFiles files(*drives);
    CopyWindowsTree(files, "C:", "E:\\" + dst.substr(slash + 1), totals);
    return Report(totals);
  }
  if (mode == "copyfile" && argc == 4) {
    const int err = v2::CopyHostFile(argv[2], argv[3]);
    // The returned code is printed through strerror as an errno value.
    if (err != 0) std::fprintf(stderr, "%s\n", std::strerror(err));
    return err == 0 ? 0 : 1;
  }
  std::fprintf(
      stderr,
      "usage: bench_platform enum <dir> [--short-names | --derived-attributes] | bare <dir> | copy <src> <dst> | "
      "wincopy <src> <dst> | copyfile <src> <dst>\n");
  // Status 2 marks bad arguments, apart from 1 for failed work.
  return 2;
}
