#pragma once
// Stops a Delete step that nobody confirmed from emptying a backup: a
// source that failed to mount, a folder emptied by mistake or a pair turned
// around all look like "delete most of the backup". Such a step deletes
// nothing unless the user lets this one run through.

#include <cstdint>
#include <string>

#include "services/reporter.h"
#include "services/user_interface.h"

namespace v2 {

class MassDeleteGuard {
 public:
  // A step trips the guard when it would delete more than this many files
  // and more than half of the backup copies of its directory.
  static constexpr std::uint64_t kMostFilesUnasked = 50;

  // Whether deleting `files` of the `copies` backup copies of one
  // directory needs the user's word.
  static bool Trips(std::uint64_t files, std::uint64_t copies);
  // Why the step stopped, naming the backup directory, the counts and how
  // to allow it once.
  static std::string Refusal(std::uint64_t files, std::uint64_t copies, const std::string& directory);

  // For each run: whether --allow-mass-delete lets every step through.
  void SetAllowed(bool on) { allowed_ = on; }
  // A run begins: what the user answered for the last one is forgotten.
  void NewRun() { confirmed_ = false; }

  // Whether an unconfirmed Delete step of `files` of the `copies` backup
  // copies in `directory` may act: asks the user (default No) when it
  // trips the guard; reports the refusal and gives false on No.
  bool Permits(Reporter& reporter, UserInterface& ui, std::uint64_t files, std::uint64_t copies,
               const std::string& directory);

 private:
  bool allowed_ = false;
  bool confirmed_ = false;  // Yes in this run's box: the run goes through
};

}  // namespace v2
