#pragma once
// Turns the current control file, the drive letters and the action states
// into a run list: checks the drives, verifies every directory before any
// file is touched, creates missing backup directories (Make) at once, and
// builds one engine command line per control-file line and action.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_drives.h"
#include "backup/backup_settings.h"
#include "backup/control_file.h"
#include "backup/run_guard.h"
#include "backup/run_list.h"
#include "backup/usual_pair.h"
#include "platform/drive_files.h"
#include "services/user_interface.h"

namespace v2 {

// What Make would create in a dry run, in the order it would: each line's
// directory after its missing parents. A planned directory counts as there
// for the checks that follow Make.
class MakePlan {
 public:
  struct Directory {
    std::string path;
    int line = 0;         // the control-file line that asks for it
    char backup = ' ';    // the backup letter it is made on
    bool parent = false;  // made on the way to the line's directory
  };
  void Add(Directory directory) { directories_.push_back(std::move(directory)); }
  bool Has(std::string_view path) const;
  const std::vector<Directory>& Directories() const { return directories_; }
  void Clear() { directories_.clear(); }

 private:
  std::vector<Directory> directories_;
};

class RunBuilder {
 public:
  RunBuilder(Reporter& reporter, BackupSettings& settings, ControlFile& control, BackupDrives& drives,
             const DriveFiles& files, UserInterface& ui, RunList& list, RunTotals& totals)
      : reporter_(reporter),
        settings_(settings),
        control_(control),
        drives_(drives),
        files_(files),
        ui_(ui),
        list_(list),
        totals_(totals) {}

  // With a guard the build locks the backup drives before it touches them
  // and syncs what Make created.
  void SetGuard(RunGuard* guard) { guard_ = guard; }
  // With the usual pair a run that turns it around asks before anything
  // is touched.
  void SetUsualPair(UsualPair* pair) { usualPair_ = pair; }
  // A dry run: Make only notes what it would create in `plan`, asks
  // nothing and creates nothing.
  void SetPlan(MakePlan* plan) { plan_ = plan; }

  // Appends the run to the list (its owner empties it first). 0, or -2
  // after a reported error; nodes appended before the error must not run.
  int BuildRunList();

  // One pass over the control lines for an action code with the source and
  // backup letters. 0 all lines handled; -2 after a reported error; -1 the
  // user declined a directory creation; 1 a creation failed.
  int ProcessControlLines(int code, char source, char backup);

  // "Execute: %s for Source %c -> Backup %c" with the action names; the
  // backup part only when the run uses a backup drive.
  std::string Description(char source, char backup) const;

  // "Verify" and ", Make", ", Clean", ", Total", ", Copy", ", Delete" for
  // each active action.
  std::string ActionNames() const;

  // State above No and lines present for the action.
  bool Active(Action action) const;
  // Make, Copy or Delete active: the run needs a backup drive.
  bool UsesBackup() const { return Active(kMake) || Active(kCopy) || Active(kDelete); }

  // Set when the user chose Abort in a failure box; the run stops.
  bool AbortRequested() const { return abort_; }

 private:
  // A drive-placeholder line of an action's sections and the arguments it
  // runs with.
  struct PlaceholderLine {
    int number = 0;  // from 1
    std::string token;
    std::string extras;
    std::string arguments;
    int argumentsLine = 0;  // the argument line that set them; 0 for the defaults
  };
  // Visits the placeholder lines of the code's sections in order. -2 after
  // a token error; otherwise the first non-zero result of visit, or 0.
  int ForEachPlaceholderLine(int code, const std::function<int(const PlaceholderLine&)>& visit) const;
  // Only options may follow the paths of an engine command line: a plain
  // word would become one more path, and the last path the Reference/Copy
  // To directory. -2 after a reported error.
  int CheckOptionWords(const PlaceholderLine& line) const;
  // Clean lines name files: one that names a folder or a drive root, or
  // matches every file on a drive, is refused. -2 after a reported error.
  int CheckCleanLine(const PlaceholderLine& line) const;
  // The check for every line of the active engine actions, before anything
  // is made, cleaned, copied or deleted.
  int CheckEngineLines() const;
  void AppendHeader(char source, char backup);
  // The source path of a verified line reduced to its directory; kMissing
  // when nothing is there.
  PathKind SourceDirectory(std::string& path) const;
  // Whether two Windows paths lead to one directory on the host.
  bool SameDirectory(const std::string& a, const std::string& b) const;
  // FileExists, with the directories a dry run's Make would create.
  PathKind Exists(const std::string& path) const;
  int MakeDirectory(const std::string& path, int line, char backup);
  // Creates one directory, asking what to do while it fails. false when the
  // user gave up (reported).
  bool CreateOne(const std::string& path);
  int AppendNode(std::string text, int code, int line);

  Reporter& reporter_;
  BackupSettings& settings_;
  ControlFile& control_;
  BackupDrives& drives_;
  const DriveFiles& files_;
  UserInterface& ui_;
  RunList& list_;
  RunTotals& totals_;
  RunGuard* guard_ = nullptr;
  MakePlan* plan_ = nullptr;
  UsualPair* usualPair_ = nullptr;
  bool abort_ = false;
};

}  // namespace v2
