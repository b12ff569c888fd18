#pragma once
// What a restore would do: for each file below the paths asked for, the
// backup copy (or, for a time in the past, the version that held the file
// then, see VersionHistory) and what lies at its place on the source drive
// or in the folder restored into. A file is restored when it is missing
// there, or differs and the backup's is not older; a newer file there is
// kept (reported) unless the request says to replace it. Nothing is ever
// deleted. Reads only; RestoreRun acts on the plan.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "backup/control_lines.h"
#include "platform/drive_files.h"
#include "services/reporter.h"

namespace v2 {

struct RestoreRequest {
  char source = ' ';
  char backup = ' ';
  // Below the drive roots, as control lines name them ("Data\Mail", "" for
  // the whole drive): directories or single files.
  std::vector<std::string> paths;
  std::optional<std::int64_t> atUtc;  // the backup as it was then; as it is now when none
  std::string toFolder;               // a host folder restored into instead of the source drive
  bool replaceNewer = false;          // newer files there are replaced too
};

struct RestoreItem {
  enum Action {
    kMissing,       // nothing there: restored
    kDiffers,       // differs and not newer: restored (the one there is kept as a version first)
    kReplaceNewer,  // newer there, replaced as asked (kept as a version first)
    kKeepNewer,     // newer there: left as it is
    kInTheWay,      // a folder or another kind of entry there: left as it is
    kFolder,        // a folder of the backup missing there: made
  };
  Action action = kMissing;
  std::string path;  // below the root, '/' between names
  std::string from;  // host path of the backup copy or version
  std::string to;    // host path restored to
  std::uint64_t size = 0;
  struct timespec writeTime {};  // of the copy restored
  std::string stamp;             // the version's folder; empty for the backup copy as it is
  bool Restores() const { return action == kMissing || action == kDiffers || action == kReplaceNewer; }
  bool Replaces() const { return action == kDiffers || action == kReplaceNewer; }
};

class RestorePlan {
 public:
  RestorePlan(Reporter& reporter, const DriveFiles& files) : reporter_(reporter), files_(files) {}

  // 0, or -2 after a reported error (a drive without a folder, a path that
  // is not in the backup, versions that cannot be read).
  int Build(const RestoreRequest& request);
  const RestoreRequest& Request() const { return request_; }
  const std::vector<RestoreItem>& Items() const { return items_; }
  // Host roots the plan reads from and writes below.
  const std::string& BackupRoot() const { return backupRoot_; }
  const std::string& TargetRoot() const { return targetRoot_; }
  // Files that are there already as the backup holds them.
  std::uint64_t Unchanged() const { return unchanged_; }
  // A problem met on the way that did not stop the plan (an unreadable
  // folder): its text, for the front end to show.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  struct Candidate;
  int Roots();
  void Decide(const std::string& path, const Candidate& candidate);

  Reporter& reporter_;
  const DriveFiles& files_;
  RestoreRequest request_;
  std::string backupRoot_;
  std::string targetRoot_;
  std::vector<RestoreItem> items_;
  std::uint64_t unchanged_ = 0;
  std::vector<std::string> problems_;
};

// "Data\Mail" from what a user names: a path on the source drive ("C:\Data\Mail",
// "?:\Data\Mail") or its host path. Nothing when it is on no drive or another one.
std::optional<std::string> RestorePathBelowRoot(const DriveFiles& files, char source, const std::string& given);

// One line of a plan as a person reads it: "restore Data\notes.txt (missing)",
// "would restore ..." when `planned`.
std::string RestoreItemText(const RestoreItem& item, bool planned);

// The folders the Copy lines of a control file back up, below the drive
// root ("Data\Mail"; "" for a whole drive), each once.
std::vector<std::string> RestorePathsOf(const ControlLines& lines);

}  // namespace v2
