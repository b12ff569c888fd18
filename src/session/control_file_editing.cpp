/*
 * Thin wrappers that pass the source letter chosen now into the shared BackupControl's
 * control-file and selection-tree operations.
 */
#include "session/control_file_editing.h"

namespace v2 {

int ControlFileEditing::Write(const ControlLines& lines, bool withTree, const std::string& windowsPath) {
  return backup_.control.WriteControlFile(lines, withTree ? &backup_.tree : nullptr, windowsPath, SourceLetter());
}

void ControlFileEditing::MarkTree() {
  ControlFile& control = backup_.control;
  backup_.tree.MarkTreeFromControlLines(control.Lines(), SourceLetter(), control.Changes());
}

void ControlFileEditing::CheckDirectory(std::size_t index, bool checked) {
  SelectionNode& node = backup_.tree.Nodes()[index];
  node.checked = checked;
  // Collapsing and then expanding an open node rescans its children from the source drive.
  if (checked && node.expanded) {
    backup_.tree.CollapseNode(index);
    backup_.tree.ExpandNode(index, SourceLetter());
  }
}

}  // namespace v2
