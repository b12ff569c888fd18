#pragma once
// A backup run as built from the control file: one node per control-file
// line and action, in the order the run works through them, and the totals
// the run adds up for the main display.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace v2 {

// What a node does.
enum RunCode {
  kRunHeader = 0,  // a source/backup pair begins
  kRunVerifySource = 1,
  kRunVerifyBackup = 2,
  kRunMake = 3,
  kRunClean = 4,
  kRunTotal = 5,
  kRunCopy = 6,
  kRunDelete = 7,
};

struct RunNode {
  // Header: the source and the backup letter ("*" closes a multiple-backup
  // run; a blank when no backup drive is needed). Otherwise the engine
  // command line.
  std::string text;
  std::string controlFilePath;  // header only: the control file at build time
  int code = kRunHeader;
  int line = 0;  // engine nodes: the control-file line (from 1) that made it
};

using RunList = std::vector<RunNode>;

// Cleared by every build; shown until the next one.
struct RunTotals {
  std::uint32_t directoriesMade = 0;
  std::uint32_t filesCleaned = 0;
  double totalBytes = 0;  // the Total accumulator
  std::uint32_t directoriesCopied = 0;
  std::uint32_t filesCopied = 0;
  std::uint32_t directoriesDeleted = 0;
  std::uint32_t filesDeleted = 0;
  // Left alone by the Copy steps: backup copies newer than their source
  // file, and backup entries an exclude keeps out of the run.
  std::uint32_t newerInBackup = 0;
  std::uint32_t excludedInBackup = 0;

  // The five result counters summed: the program's exit code.
  std::uint64_t ResultSum() const {
    return std::uint64_t{filesCleaned} + directoriesCopied + filesCopied + directoriesDeleted + filesDeleted;
  }
};

// The first quoted path of an engine node's text: the directory it lists
// (a Delete step's backup directory). Empty when there is none.
std::string ListedPath(std::string_view nodeText);

// The line shown while a node runs (at most 300 characters), with the
// current letters and control file.
std::string ProgressLine(const RunNode* node, char source, char backup, std::string_view controlFilePath);

// The five result lines of the main display: Make, Clean, Total, Copy, Delete.
std::vector<std::string> ResultLines(const RunTotals& totals);

}  // namespace v2
