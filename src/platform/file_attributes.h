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

// The Windows attribute values.
inline constexpr std::uint32_t kAttrReadOnly = 0x1;
inline constexpr std::uint32_t kAttrHidden = 0x2;
inline constexpr std::uint32_t kAttrSystem = 0x4;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
inline constexpr std::uint32_t kAttrNormal = 0x80;
inline constexpr std::uint32_t kAttrTemporary = 0x100;
inline constexpr std::uint32_t kAttrSparse = 0x200;
inline constexpr std::uint32_t kAttrReparsePoint = 0x400;
inline constexpr std::uint32_t kAttrCompressed = 0x800;
inline constexpr std::uint32_t kAttrOffline = 0x1000;
inline constexpr std::uint32_t kAttrNotIndexed = 0x2000;
inline constexpr std::uint32_t kAttrEncrypted = 0x4000;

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
// The same, from what CombineAttributes gave without a stored value: the
// bits of an entry read without them, completed later.
std::uint32_t AddStoredAttributes(std::uint32_t combined, mode_t mode, const struct timespec& mtime,
                                  const std::optional<DosAttrib>& stored);

// Reads user.DOSATTRIB of names in one open directory: relative to it where
// the kernel can (getxattrat), else by path.
class DosAttribReader {
 public:
  DosAttribReader(int dirFd, const std::string& dirHostPath) : dirFd_(dirFd), dirHostPath_(dirHostPath) {}
  // Nothing when the file has none or the file system keeps none.
  std::optional<DosAttrib> Read(const char* name);
  // The same for a name in a directory no longer open.
  static std::optional<DosAttrib> ReadByPath(const std::string& dirHostPath, const char* name);

 private:
  int dirFd_;
  const std::string& dirHostPath_;
  bool relative_ = true;  // off once the kernel says it has no getxattrat
};

// How a regular file or directory keeps the given attributes: its mode, and
// the user.DOSATTRIB value (nothing when none is needed: a plain archive
// file, a plain directory).
struct AttributePlan {
  mode_t mode = 0;
  std::optional<std::string> value;
};
AttributePlan PlanAttributes(const FileFacts& facts, std::string_view name, std::uint32_t attributes);
// True for the errors of a file system that keeps no user attributes.
bool IgnorableXattrError(int err);

// Attributes of a host path (the last component not followed). 0 or errno.
int GetHostAttributes(const std::string& hostPath, std::uint32_t& attributes);
// Sets R, H, S, A, T, O, I of a host path; D, L and P are ignored. 0 or errno.
int SetHostAttributes(const std::string& hostPath, std::uint32_t attributes);

}  // namespace v2
