/*
 * Locks the backup roots a run writes to and syncs their file systems. Lock builds a list of lock
 * files, one per distinct backup root, sorts it by path and takes the locks in that order through
 * Take, which either fails at once or waits and polls Cancel while another run holds a lock. held_
 * keeps the taken locks in that sorted order, so the next Lock compares against it path by path
 * and keeps them when nothing changed. Holds and Sync work out the root of a letter the same way,
 * through RootOf.
 */
#include "backup/run_guard.h"

#include <algorithm>
#include <cerrno>

#include "platform/text.h"
#include "platform/volume.h"
#include "services/reporter.h"

namespace v2 {

RunGuard::RunGuard(Reporter& reporter, const DriveFiles& files, UserInterface& ui)
    : reporter_(reporter), files_(files), ui_(ui), sync_(SyncVolume) {}

const std::string* RunGuard::RootOf(char upperLetter) const {
  // Letters outside A to Z, such as "*" or a blank, have no root, so Lock skips them and Sync
  // treats them as nothing to sync.
  return upperLetter >= 'A' && upperLetter <= 'Z' ? files_.Drives().Root(upperLetter) : nullptr;
}

int RunGuard::Lock(std::string_view backupLetters) {
  // A run built afresh starts on the disks as they are now.
  diskRun_.reset();
  // The disk view is made afresh on every Lock, even when the held locks turn out to be the same.
  diskRun_ = std::make_unique<DiskRun>(files_.SharedDisk());
  std::vector<Wanted> wanted;
  // With no lock directory set, wanted stays empty; it then matches an empty held_, or else every
  // held lock is let go.
  if (!directory_.empty()) {
    for (char c : backupLetters) {
      const char letter = ToUpperAscii(c);
      const std::string* root = RootOf(letter);
      if (root == nullptr) continue;
      std::string path = RootLockPath(directory_, *root);
      // Two letters on one root share its lock.
      if (std::none_of(wanted.begin(), wanted.end(), [&](const Wanted& w) { return w.path == path; }))
        wanted.push_back({std::move(path), letter, *root});
    }
  }
  // Sorting by lock path gives every run the same taking order, and it is also the order held_
  // ends up in, so the comparison below can go element by element.
  std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.path < b.path; });
  if (std::equal(wanted.begin(), wanted.end(), held_.begin(), held_.end(),
                 [](const Wanted& w, const Held& h) { return w.path == h.path; }))
    return 0;
  // The set differs, so all held locks are let go before the new set is taken from its start.
  held_.clear();
  for (const Wanted& w : wanted) {
    FileLock lock;
    if (Take(w, lock) < 0) {
      // Partial success is undone: a failed Take leaves no lock held.
      held_.clear();
      return -2;
    }
    held_.push_back({w.path, std::move(lock)});
  }
  return 0;
}

int RunGuard::Take(const Wanted& wanted, FileLock& lock) {
  int err = lock.LockFile(wanted.path);
  // Without waiting, a busy lock is reported once and the run gives up.
  if (err == EWOULDBLOCK && !wait_) {
    reporter_.Message("Backup Drive %c in Use by Another Run: \"%s\"", wanted.letter, wanted.root.c_str());
    return -2;
  }
  if (err == EWOULDBLOCK) {
    const std::string waiting =
        Format("Waiting for Another Run onto Backup Drive %c: \"%s\"", wanted.letter, wanted.root.c_str());
    ui_.SetStatusText(waiting);
    while (err == EWOULDBLOCK) {
      // Each round lets the front end handle 10 events, so a Cancel can arrive, then tries the
      // lock again with a wait of pollMs_ (200 ms unless set otherwise).
      ui_.PumpMessages(10);
      if (ui_.PollCancel()) {
        ui_.SetStatusText("");
        reporter_.Report(Reporter::kQuillon, "CANCELLED: %s", waiting.c_str());
        return -2;
      }
      err = lock.LockFile(wanted.path, pollMs_);
    }
    ui_.SetStatusText("");
  }
  // Any error other than a busy lock, including one met while waiting, ends here; errno carries it
  // into the system report.
  if (err != 0) {
    errno = err;
    reporter_.Report(Reporter::kSystem, "Failed to Lock Backup Drive %c: \"%s\"", wanted.letter, wanted.path.c_str());
    return -2;
  }
  return 0;
}

bool RunGuard::Holds(char backupLetter) const {
  const std::string* root = RootOf(ToUpperAscii(backupLetter));
  if (root == nullptr || directory_.empty()) return false;
  // The lock path is worked out again from the letter, so two letters on one root both count as
  // held.
  const std::string path = RootLockPath(directory_, *root);
  return std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.path == path; });
}

int RunGuard::Sync(char backupLetter) {
  const char letter = ToUpperAscii(backupLetter);
  const std::string* root = RootOf(letter);
  if (root == nullptr) return 0;
  // sync_ is SyncVolume unless a test or caller set another; it returns 0 or an errno value.
  const int err = sync_(*root);
  if (err == 0) return 0;
  errno = err;
  reporter_.Report(Reporter::kSystem, "Failed to Sync Backup Drive %c: \"%s\"", letter, root->c_str());
  return -2;
}

}  // namespace v2
