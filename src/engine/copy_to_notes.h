#pragma once
// What a copy leaves in its Copy To tree without a word in its counts line:
// copies newer than their source file, which copying new and newer files
// never replaces (a source restored from an older copy), and entries an
// exclude now keeps out of the run. Each is named once a run.

#include <string>
#include <vector>

namespace v2 {

struct CopyToNotes {
  std::vector<std::string> newerCopies;     // the source files' paths
  std::vector<std::string> excludedCopies;  // the Copy To paths; a directory's ends in "\"

  void Clear() {
    newerCopies.clear();
    excludedCopies.clear();
  }
};

}  // namespace v2
