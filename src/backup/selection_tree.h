#pragma once
// The source drive's directories as the selection dialog shows them: nodes
// in display order, each followed by its expanded descendants; the checked
// ones become the directory lines of the control file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/control_lines.h"
#include "platform/drive_files.h"

namespace v2 {

struct SelectionNode {
  std::string text;     // full path with the real drive letter
  std::string options;  // the extra options of the control-file line that checked it
  int depth = 1;        // 1 in the drive's root
  bool checked = false;
  bool expanded = false;
  bool mayHoldFolders = true;  // false when it surely holds no folder: no expand arrow
};

class SelectionTree {
 public:
  explicit SelectionTree(const DriveFiles& files) : files_(files) {}

  const std::vector<SelectionNode>& Nodes() const { return nodes_; }
  std::vector<SelectionNode>& Nodes() { return nodes_; }
  std::size_t Size() const { return nodes_.size(); }
  void Clear() { nodes_.clear(); }
  // The node whose text is the path (any case).
  std::optional<std::size_t> Find(std::string_view path) const;

  // Adds a node for every subdirectory of path ("?" at its start is the
  // source drive; "/" starts extra options, which are ignored) that is not
  // in the list yet, in alphabetical order without regard to case. Returns
  // the number added.
  int ScanDirectories(std::vector<SelectionNode>& list, std::string_view path, int depth, bool checked,
                      char sourceLetter) const;
  // Lists a node's subdirectories directly after it, checked as the node
  // was; the node itself is then unchecked. Returns the number added.
  int ExpandNode(std::size_t index, char sourceLetter);
  // Removes the nodes below a node; returns the number removed.
  int CollapseNode(std::size_t index);
  // Rebuilds the tree for the source drive and checks the directories named
  // in the first Copy section of the lines, expanding what is needed to show
  // them.
  void MarkTreeFromControlLines(const ControlLines& lines, char sourceLetter, UnsavedChanges& changes);

 private:
  const DriveFiles& files_;
  std::vector<SelectionNode> nodes_;
};

}  // namespace v2
