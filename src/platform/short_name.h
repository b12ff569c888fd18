#pragma once
// Generated 8.3 short names (PROGRA~1.TXT). A POSIX file system keeps none,
// so they are derived from the directory's names alone: the names that are
// not already 8.3 get one, in byte order of their long names, each the first
// free "~n" that clashes with no other name of the directory. The same
// directory content therefore always gives the same short names.

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace v2 {

// A valid 8.3 name (upper or lower case): 1-8 name characters, an optional
// dot and 1-3 extension characters, all of the DOS name set.
bool IsShortName(std::string_view name);

class ShortNameTable {
 public:
  // All names of one directory ("." and ".." may be among them).
  explicit ShortNameTable(const std::vector<std::string>& names);

  // The short name of a long name of the directory; empty when the name
  // is already 8.3 (or not one of the directory's names).
  std::string_view ShortName(const std::string& longName) const;

 private:
  std::unordered_map<std::string, std::string> shortNames_;
};

}  // namespace v2
