#pragma once
// Subdirectories of a directory, as the directory selection tree shows them.

#include <string>
#include <vector>

namespace v2 {

struct Subdirectory {
  std::string name;
  // False when the file system says it holds no folder (a link count of 2);
  // true where it cannot tell.
  bool mayHoldFolders = true;
};

// The real subdirectories of hostDir that can be entered: no symbolic
// links, no ".", "..", no unreadable directories, no names holding a
// backslash (they have no Windows form), and no mount of a virtual file
// system (/proc, /sys, /dev, /run: nothing there is data to back up).
// Unordered.
std::vector<Subdirectory> ListSubdirectories(const std::string& hostDir);

}  // namespace v2
