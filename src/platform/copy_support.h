#pragma once
// What the copy step asks of the file system beyond copying itself.

#include <string>

namespace v2 {

// Whether two host paths name the same file or directory (the same inode on
// the same device; the last component not followed). False when either is
// missing.
bool SameHostFile(const std::string& a, const std::string& b);

// Whether two host paths lead to the same directory, links followed.
bool SameHostDirectory(const std::string& a, const std::string& b);

// Renames a file or directory to a name that may differ from its own in
// case only, never replacing another entry (EEXIST). On a file system that
// ignores case the new name finds the old entry itself; it then goes by way
// of a temporary name beside it. 0 or errno.
int RenameHostEntry(const std::string& from, const std::string& to);

// Gives the entry of a directory whose name equals `name` without regard to
// case exactly that name, as the directory itself spells it (a look-up by
// name would find it under either spelling where case is ignored). 0 when
// it is so named already; ENOENT when there is none. `previous` gets the
// old name when it was renamed.
int RenameToCase(const std::string& hostDir, const std::string& name, std::string* previous = nullptr);

// The same within an open directory (O_PATH will do).
int RenameToCaseAt(int dirFd, const std::string& name, std::string* previous = nullptr);

// "/proc/self/fd/<fd>": the file a descriptor was opened on, wherever it is
// now, for the calls that take no descriptor.
std::string DescriptorPath(int fd);

// Gives an open directory (O_PATH will do) the permission bits (and owner,
// as root) or the modification time of another. 0 or errno.
int CopyDirectoryModeAt(int fromFd, int toFd);
int CopyDirectoryTimeAt(int fromFd, int toFd);

// Gives a directory the permission bits of another (and its owner, as
// root), so a private source directory stays private in the backup. 0 or
// errno.
int CopyHostDirectoryMode(const std::string& from, const std::string& to);

// Gives a directory the modification time of another, as its copy is
// complete (adding an entry moves a directory's time). 0 or errno.
int CopyHostDirectoryTime(const std::string& from, const std::string& to);

}  // namespace v2
