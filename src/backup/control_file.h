#pragma once
// The current control file: where it is, whether it is valid, what it holds
// (header, D.EXE path, allowed drives, which actions have lines), its loaded
// lines and the changes not yet saved. One instance, owned by the application.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "backup/backup_settings.h"
#include "backup/control_lines.h"
#include "backup/drive_mask.h"
#include "platform/drive_files.h"
#include "services/reporter.h"

namespace v2 {

class SelectionTree;

class ControlFile {
 public:
  ControlFile(Reporter& reporter, const DriveFiles& files);

  // The program directory as a Windows path ending in a backslash; its
  // drive is the program drive.
  void SetProgramDirectory(std::string windowsDirectory);
  const std::string& ProgramDirectory() const { return programDirectory_; }
  // The date and time text of the header line written by a save.
  void SetDateTimeText(std::function<std::string()> dateTimeText) { dateTimeText_ = std::move(dateTimeText); }

  // Control files always come from the program's own drive: "X:..." gets the
  // program drive letter; other paths stay as they are.
  std::string ApplyProgramDrive(std::string path) const;

  // Validates the file and takes its summary. 1 on success, 0 on failure
  // (reported, except when no full path can be made).
  int ReadControlFile(std::string_view path);
  // Replaces the control lines with the file's lines; their count, 0 on failure (reported).
  int LoadControlLines(std::string_view path);
  // Creates or rewrites a control file from lines (the fresh layout when
  // they are empty), the current summary and, when given, the checked
  // directories of the selection, then reads it back. 0, or -2 after a
  // reported failure. The selection is re-marked from the new content.
  int WriteControlFile(const ControlLines& lines, SelectionTree* selection, std::string_view path, char sourceLetter);
  // 1 when the file has a [D.EXE] heading; 0 otherwise or when it cannot be
  // read. A leading "?" stands for the source drive.
  int IsControlFile(std::string_view path, char sourceLetter) const;

  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }
  bool Valid() const { return valid_; }
  const std::string& Header() const { return header_; }
  const std::string& DexePath() const { return dexePath_; }
  void SetDexePath(std::string path) { dexePath_ = std::move(path); }
  AllowedDrives& Allowed() { return allowed_; }
  // The masks of the ASD=, ABD= and AMBD= lines of edited lines, read as a
  // file is read (an empty value leaves a mask): what a save writes.
  void TakeAllowedDrives(const ControlLines& lines);
  const AllowedDrives& Allowed() const { return allowed_; }
  // -1 when the control file has no drive-placeholder line for the action, 0 when it has.
  int LinesPresent(Action action) const { return linesPresent_[action]; }
  const ControlLines& Lines() const { return lines_; }
  ControlLines& Lines() { return lines_; }
  const std::string& LoadedPath() const { return loadedPath_; }
  UnsavedChanges& Changes() { return changes_; }
  const UnsavedChanges& Changes() const { return changes_; }

 private:
  // The full path with the program drive rule applied, or nothing.
  std::optional<std::string> ProgramPath(std::string_view path) const;
  // The file's text split into lines; 0 or errno.
  int ReadLines(const std::string& windowsPath, ControlLines& lines) const;
  // Takes an allowed-drive key line's mask; an empty value leaves it.
  void ReadKeyLine(int key, std::string_view value);
  std::string DexeFromLine(std::string_view line) const;
  std::string ComposeText(const ControlLines& lines, const SelectionTree* selection, const std::string& fullPath) const;

  Reporter& reporter_;
  const DriveFiles& files_;
  std::string programDirectory_;
  std::function<std::string()> dateTimeText_;

  std::string path_;
  bool valid_ = false;
  std::string header_;
  std::string dexePath_;
  AllowedDrives allowed_;
  std::array<int, kActionCount> linesPresent_{-1, -1, -1, -1, -1};
  ControlLines lines_;
  std::string loadedPath_;
  UnsavedChanges changes_;
};

}  // namespace v2
