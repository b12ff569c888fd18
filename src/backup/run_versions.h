#pragma once
// The versions a backup run keeps on its backup drive. Every backup copy the
// Copy step replaces or the Delete step removes goes to
//   <drive root>/.Vellory2Versions/<stamp>/<path below the root>
// where the stamp is the run's start in UTC ("YYYY-MM-DD HHMMSS"). Beside
// each stamp folder, "<stamp>.added" lists the backup copies the run made
// where none was (a path below the root a line, backslashes, CR LF), so the
// backup as it was at any time can be rebuilt (VersionHistory reads both).
// A folder name another run took in the same second, and a path that
// already has an event in the run's folder, go on to the run's next folder
// "<stamp>.1", ".2", ...: a version never replaces another, and one folder
// holds at most one event of a path.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/version_keeper.h"
#include "platform/drive_files.h"
#include "platform/unique_fd.h"
#include "platform/version_files.h"
#include "services/reporter.h"

namespace v2 {

class RunVersions final : public VersionKeeper {
 public:
  RunVersions(Reporter& reporter, const DriveFiles& files) : reporter_(reporter), files_(files) {}
  // Seconds since 1970 in UTC; the system's clock by default.
  void SetUtcClock(std::function<std::int64_t()> now) { now_ = std::move(now); }

  // A run begins: its stamp is now. `days` 0 keeps nothing.
  void Begin(int days);
  bool Active() const { return days_ > 0; }
  // The backup drive the steps that act next write to.
  void SetBackupDrive(char letter);
  // Writes the additions noted so far beside their folders.
  void WriteRecords();
  // The run is over: its records written and, after a successful run, the
  // versions older than the days removed from its drives.
  void End(bool success);

  int KeepDeleted(const std::string& host) override;
  int KeepReplaced(const std::string& host) override;
  void ReplaceFailed(const std::string& host) override;
  void NoteAdded(const std::string& host) override;
  bool MakeRoom(const std::string& host) override;

  // Removes the stamp folders (and records) of `letter`'s versions folder
  // stamped before `before` (UTC seconds), never the run's own: how many.
  int PruneOlderThan(char letter, std::int64_t before);

 private:
  struct Stamp {
    std::string name;
    UniqueFd fd;
    std::string added;  // lines not yet written
  };
  struct Drive {
    char letter = 0;
    std::string root;           // host path
    UniqueFd folder;            // the versions folder, once opened
    int refused = 0;            // why it could not be opened, once tried
    std::vector<Stamp> stamps;  // the run's own, in order
    int nextSequence = 0;
    // Per path below the root: the run's folders up to this one hold an event of it.
    std::unordered_map<std::string, std::size_t> events;
    // Paths moved away for a copy that replaces them: the folder they are in.
    std::unordered_map<std::string, std::size_t> movedAway;
    // The last folder below a stamp opened: stamp index, relative path, descriptor.
    std::size_t cachedStamp = SIZE_MAX;
    std::string cachedPath;
    UniqueFd cachedFd;
  };

  // The current drive and the path below its root ('/'), when `host` is on it.
  Drive* DriveOf(const std::string& host, std::string& relative);
  Drive& DriveFor(char letter);
  int OpenFolder(Drive& drive, bool create);
  // The run's folder `index`, made when it is the next one.
  int StampFolder(Drive& drive, std::size_t index);
  // The folder of `relativeDirectory` below the run's folder `index`, made as needed.
  int FolderIn(Drive& drive, std::size_t index, const std::string& relativeDirectory, int& fd);
  // Keeps the entry at `host` (`relative` below the root) in the first of
  // the run's folders that holds no event of it; that folder's index.
  int Keep(Drive& drive, const std::string& host, const std::string& relative, KeepBy how, std::size_t& index);
  void Added(Drive& drive, const std::string& relative);
  std::vector<std::string> OthersOldestFirst(Drive& drive);
  bool OwnStamp(const Drive& drive, const std::string& name) const;

  Reporter& reporter_;
  const DriveFiles& files_;
  std::function<std::int64_t()> now_ = UtcNowSeconds;
  int days_ = 0;
  std::int64_t startUtc_ = 0;
  std::deque<Drive> drives_;  // stable: current_ points into it
  Drive* current_ = nullptr;
};

}  // namespace v2
