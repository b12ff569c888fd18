#pragma once
// Keeps a run's backup drives safe beside what the engine does: two runs of
// the program never work on one backup drive at once (one lock per backup
// root, a lock file in the program directory), and what a step wrote to a
// backup drive is on its disk (the file system synced) before the run may
// call itself successful.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_files.h"
#include "platform/file_lock.h"
#include "services/reporter.h"
#include "services/user_interface.h"

namespace v2 {

class RunGuard {
 public:
  // Syncs the file system of a host path: 0 or errno.
  using VolumeSync = std::function<int(const std::string& hostPath)>;

  static constexpr int kPollMs = 200;  // how often a waiting run looks at Cancel

  RunGuard(Reporter& reporter, const DriveFiles& files, UserInterface& ui);

  // Where the lock files go: the program directory. Until it is set no
  // drive is locked.
  void SetLockDirectory(std::string hostDirectory) { directory_ = std::move(hostDirectory); }
  // Whether a run waits while another holds one of its backup drives (the
  // default) or fails at once.
  void SetWait(bool wait) { wait_ = wait; }
  void SetPollMs(int ms) { pollMs_ = ms; }
  void SetVolumeSync(VolumeSync sync) { sync_ = std::move(sync); }

  // Locks the roots of the backup drives (letters; a blank or "*" names
  // none). All of them are taken before the run writes anything, in the
  // order of their lock files, so two runs over several drives never wait
  // for each other. Locks already held for the same roots are kept, others
  // let go. While a lock is held elsewhere the run waits, showing so in the
  // status text, until it is free or the user cancels. 0; -2 after a
  // reported error (another run under way without waiting, a cancelled
  // wait, a lock file that cannot be made); nothing is then held.
  int Lock(std::string_view backupLetters);
  void Unlock() {
    held_.clear();
    diskRun_.reset();
  }
  // Whether the root of a backup drive is locked by this guard.
  bool Holds(char backupLetter) const;

  // Brings what was written to a backup drive to its disk. 0, or -2 after a
  // reported error.
  int Sync(char backupLetter);

 private:
  struct Held {
    std::string path;  // the lock file
    FileLock lock;
  };
  struct Wanted {
    std::string path;
    char letter;
    std::string root;
  };
  // The host root of a drive letter (upper case), or null.
  const std::string* RootOf(char upperLetter) const;
  // Takes one lock, waiting as set; 0 or -2 after a reported error.
  int Take(const Wanted& wanted, FileLock& lock);

  Reporter& reporter_;
  const DriveFiles& files_;
  UserInterface& ui_;
  std::string directory_;
  bool wait_ = true;
  int pollMs_ = kPollMs;
  VolumeSync sync_;
  std::vector<Held> held_;  // in the order they were taken
  // The whole backup run sees each folder on the disk it first found there
  // on: a source disk unplugged between its Copy and Delete steps fails the
  // Delete step instead of showing an empty source.
  std::unique_ptr<DiskRun> diskRun_;
};

}  // namespace v2
