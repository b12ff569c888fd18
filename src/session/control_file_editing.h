#pragma once
// What the control-file dialogs change: the control file's lines and drive
// masks, the directory tree its lines are checked in, and where it is saved.
// The source drive is the one chosen now.

#include <optional>
#include <string>

#include "backup/backup_control.h"

namespace v2 {

class ControlFileEditing {
 public:
  ControlFileEditing(BackupControl& backup, const DriveFiles& files) : backup_(backup), files_(files) {}

  const ControlFile& File() const { return backup_.control; }
  // What the dialog has changed and not saved yet.
  UnsavedChanges& Changes() { return backup_.control.Changes(); }
  // The drive masks, edited in place.
  AllowedDrives& Allowed() { return backup_.control.Allowed(); }
  // The drive masks as edited lines give them.
  void TakeAllowedDrives(const ControlLines& lines) { backup_.control.TakeAllowedDrives(lines); }
  char SourceLetter() const { return backup_.settings.source; }

  // The control file again as it is on disk: its lines only, or the whole file.
  int LoadLines() { return LoadLines(backup_.control.Path()); }
  int LoadLines(const std::string& path) { return backup_.control.LoadControlLines(path); }
  int ReadWhole() { return backup_.control.ReadControlFile(backup_.control.Path()); }
  // Writes `lines` to the control file at `windowsPath`, with the directory
  // lines of the tree when `withTree`; negative after a reported failure.
  int Write(const ControlLines& lines, bool withTree, const std::string& windowsPath);

  // The directory tree of the source drive, checked from the control lines.
  const SelectionTree& Tree() const { return backup_.tree; }
  void MarkTree();
  // A directory checked or not; an open one checked is scanned afresh.
  void CheckDirectory(std::size_t index, bool checked);
  int ExpandDirectory(std::size_t index) { return backup_.tree.ExpandNode(index, SourceLetter()); }
  int CollapseDirectory(std::size_t index) { return backup_.tree.CollapseNode(index); }

  std::optional<std::string> ToHost(const std::string& windowsPath) const { return files_.ToHost(windowsPath); }
  std::optional<std::string> ToWindows(const std::string& hostPath) const {
    return files_.Drives().ToWindows(hostPath);
  }

 private:
  BackupControl& backup_;
  const DriveFiles& files_;
};

}  // namespace v2
