#pragma once
// What the run controller needs of the directory engine: run one engine
// command line to its listing, then act on what it listed, and the counts
// both leave. The window and the CLI hand in the engine itself; tests a
// scripted one.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine_return_code.h"

namespace v2 {

class DirectoryEngine;
class VersionKeeper;

struct RunEngineCounts {
  std::uint64_t filesListed = 0;
  std::uint64_t bytesListed = 0;
  std::uint64_t directoriesCreated = 0;
  std::uint64_t filesCopied = 0;
  std::uint64_t bytesCopied = 0;
  std::uint64_t directoriesRemoved = 0;
  std::uint64_t filesDeleted = 0;
  std::uint64_t bytesDeleted = 0;
  // A copy's listing: backup copies it leaves alone, newer than their
  // source file or kept out by an exclude.
  std::uint64_t newerInBackup = 0;
  std::uint64_t excludedInBackup = 0;
  // Files the listing compared with the reference: a Delete step's backup
  // copies, kept or not.
  std::uint64_t filesCompared = 0;
};

class RunEngine {
 public:
  static constexpr int kCancelled = kEngineCancelled;
  // Return code bits of items the operation could not copy or delete (a
  // failure box answered with Ignore).
  static constexpr int kDeleteFailed = kEngineDeleteFailed;
  static constexpr int kCopyFailed = kEngineCopyFailed;

  virtual ~RunEngine() = default;

  // A control-file pass begins: the work lists are emptied.
  virtual void ClearLists() = 0;
  // Splits the command line into the argument table; false after a
  // reported error (the line must not run).
  virtual bool Parse(std::string_view commandLine) = 0;
  // Lists what the parsed line names: the engine return code, kCancelled
  // when the user cancelled.
  virtual int List() = 0;
  // Whether the listing waits for the user's confirmation before acting.
  virtual bool ConfirmOn() const = 0;
  // Add Confirm / Remove Confirm while a step waits or is about to act.
  virtual void SetConfirm(bool on) = 0;
  // Whether the listing left anything to act on (selected items and an
  // operation in force).
  virtual bool HasWork() const = 0;
  // Carries out the operation on the selected items: the engine return
  // code, kCancelled when the user cancelled.
  virtual int Act() = 0;
  // Keeps what the next Act deletes or replaces; null: nothing is kept.
  virtual void SetVersionKeeper(VersionKeeper* /*keeper*/) {}

  virtual RunEngineCounts Counts() const = 0;
  // The summary line of the last listing or action.
  virtual std::string CountsLine() const = 0;
  // Whether everything the listed step would act on lies on the drive.
  virtual bool ActsOnlyOnDrive(char /*letter*/) const { return true; }
  // The engine's lists (display, reference, excludes) and listing lines for
  // a front end to show; null for an engine without them.
  virtual const DirectoryEngine* Quillon() const { return nullptr; }
};

}  // namespace v2
