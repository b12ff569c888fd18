#pragma once
// Windows file attributes on POSIX files.
//
// Derived from the file itself: D directory; R when the owner may not write;
// H for a name starting with "."; S for anything that is not a regular
// file, directory or symlink (devices, FIFOs, sockets); L for a symlink
// (never followed); P for a sparse file.
//
// The bits POSIX cannot hold (A, H, S, T, O, I as set by the program) live in
// the user.DOSATTRIB extended attribute as the hex text Samba and Wine read
// ("0x20"). Without that attribute a regular file counts as archive. When the
// program clears A it records the file's mtime behind the text (after a NUL,
// which Samba and Wine ignore); a file whose mtime differs from the recorded
// one counts as archive again, so a changed file is never taken as backed up.
//
// Where the file system refuses extended attributes (and on symlinks, which
// cannot carry user attributes) the stored bits cannot be kept: setting them
// succeeds without effect and reading gives the derived bits, so a regular
// file stays archive (the safe side: it is copied again, never skipped).
// R on a directory is shown from its mode but never set: on Windows it does
// not stop files being created in it, and here it would.

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace v2 {

enum FileAttribute : std::uint32_t {
  kAttrReadOnly = 0x1,
  kAttrHidden = 0x2,
  kAttrSystem = 0x4,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrNormal = 0x80,
  kAttrTemporary = 0x100,
  kAttrSparse = 0x200,
  kAttrReparsePoint = 0x400,
  kAttrCompressed = 0x800,
  kAttrOffline = 0x1000,
  kAttrNotIndexed = 0x2000,
  kAttrEncrypted = 0x4000,
};

inline constexpr const char* kDosAttribName = "user.DOSATTRIB";
// The bits kept in user.DOSATTRIB.
inline constexpr std::uint32_t kStoredAttributes =
    kAttrHidden | kAttrSystem | kAttrArchive | kAttrTemporary | kAttrOffline | kAttrNotIndexed;

// The content of a user.DOSATTRIB value.
struct DosAttrib {
  std::uint32_t bits = 0;
  std::optional<struct timespec> clearedAt;  // mtime when the program cleared A
};
std::optional<DosAttrib> ParseDosAttrib(std::string_view value);
std::string FormatDosAttrib(const DosAttrib& attrib);

// What a file's type, mode, name and blocks give on their own.
struct FileFacts {
  mode_t mode = 0;
  std::uint64_t size = 0;
  std::uint64_t blocks = 0;  // 512-byte blocks allocated
  struct timespec mtime {};
};
std::uint32_t DerivedAttributes(const FileFacts& facts, std::string_view name);

// Derived bits combined with the stored ones (nothing stored: no value).
std::uint32_t CombineAttributes(const FileFacts& facts, std::string_view name, const std::optional<DosAttrib>& stored);

// Reads user.DOSATTRIB of names in one open directory: relative to it where
// the kernel can (getxattrat), else by path.
class DosAttribReader {
 public:
  DosAttribReader(int dirFd, const std::string& dirHostPath) : dirFd_(dirFd), dirHostPath_(dirHostPath) {}
  // Nothing when the file has none or the file system keeps none.
  std::optional<DosAttrib> Read(const char* name);

 private:
  int dirFd_;
  const std::string& dirHostPath_;
  bool relative_ = true;  // off once the kernel says it has no getxattrat
};

// Attributes of a host path (the last component not followed). 0 or errno.
int GetHostAttributes(const std::string& hostPath, std::uint32_t& attributes);
// Sets R, H, S, A, T, O, I of a host path; D, L and P are ignored. 0 or errno.
int SetHostAttributes(const std::string& hostPath, std::uint32_t attributes);

}  // namespace v2
