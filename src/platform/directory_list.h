#pragma once
// Subdirectories of a directory, as the directory selection tree shows them.

#include <string>
#include <vector>

namespace v2 {

// Names of the real subdirectories of hostDir that can be entered: no
// symbolic links, no ".", "..", no unreadable directories, and no names
// holding a backslash (they have no Windows form). Unordered.
std::vector<std::string> ListSubdirectories(const std::string& hostDir);

}  // namespace v2
