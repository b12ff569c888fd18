#pragma once
// What a backup run hands the action step so that nothing it destroys is
// lost: a backup copy about to be deleted or replaced is kept as a version
// first. The engine on its own keeps none. Called on the run's thread only.

#include <string>

namespace v2 {

class VersionKeeper {
 public:
  // The path is not the keeper's to keep (not on its backup drive): the
  // operation goes on as without a keeper.
  static constexpr int kNotKept = -24;

  virtual ~VersionKeeper() = default;
  // Before a delete of the file at `host` (a host path): moves it into the
  // versions; 0 when it is gone from `host` so, else the error, and the
  // file stays where it is.
  virtual int KeepDeleted(const std::string& host) = 0;
  // Before a copy onto `host`: keeps the file there, if any (it may stay in
  // place until the copy replaces it), or notes the copy as an addition. 0,
  // or the error: then the copy must not go ahead.
  virtual int KeepReplaced(const std::string& host) = 0;
  // The copy after KeepReplaced failed: a file that had to be moved away
  // for its version goes back.
  virtual void ReplaceFailed(const std::string& host) = 0;
  // A copy onto `host` into a directory the step made: an addition.
  virtual void NoteAdded(const std::string& host) = 0;
  // The target drive is short of room for a copy: old versions go, oldest
  // first, never the run's own. Whether any room was made.
  virtual bool MakeRoom(const std::string& host) = 0;
};

}  // namespace v2
