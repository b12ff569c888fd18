#pragma once
// Windows finds names without regard to case; a POSIX file system does not.
// A name that does not exist exactly is looked for in its directory. The
// names of the last directory searched are kept (folded) until the directory
// changes, and the program's own creations and removals update them, so
// copying many new files into one directory reads it once, not once per file.

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>

namespace v2 {

class CaseLookup {
 public:
  // Each component of a host path below its first rootLength bytes: the
  // exact name when it exists, else the least name (byte order) equal
  // without regard to case; once a component is missing the rest is kept.
  std::string Resolve(const std::string& hostPath, std::size_t rootLength);

  // The program created or removed a host path.
  void NoteAdded(const std::string& hostPath);
  void NoteRemoved(const std::string& hostPath);

 private:
  // The directory's name equal to `name` without regard to case; empty when none.
  std::string Find(int dirFd, std::string_view name);
  // The same with the directory's status at hand; dirFd is read only when
  // the kept names are not its own (-1 when they are sure to be).
  std::string Find(int dirFd, const struct stat& st, std::string_view name);
  bool Matches(const std::string& dirPath, struct stat& st) const;
  // The kept names are those of the directory with this status.
  bool KeptFor(const struct stat& st) const;

  bool valid_ = false;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  struct timespec mtime_ {};
  struct Variants {
    std::string least;     // the least real name (byte order) of these letters
    bool several = false;  // more than one name has them
  };
  void Keep(const std::string& real);
  std::unordered_map<std::u32string, Variants> names_;  // by folded name
  std::string path_;                                    // the kept directory's host path, when known
};

// The case-folded form of a name.
std::u32string FoldedName(std::string_view name);

}  // namespace v2
