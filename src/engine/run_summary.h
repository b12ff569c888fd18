#pragma once
// The counters of a run and the lines that sum it up: the settings list,
// the counts line and the drive/time line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_options.h"

namespace v2 {

struct EngineCounters {
  std::uint64_t directoriesListed = 0;
  std::uint64_t filesListed = 0;
  std::uint64_t bytesListed = 0;
  std::uint64_t allocatedBytes = 0;
  std::uint64_t excludedDirectories = 0;
  std::uint64_t excludedFiles = 0;
  std::uint64_t directoriesRead = 0;
  std::uint64_t bytesNeeded = 0;  // on the copy target, in its allocation units
  // Files put to the reference test, listed or not: for a Delete step, the
  // backup copies it looked at.
  std::uint64_t filesCompared = 0;
  // Filled by the action step.
  std::uint64_t filesCopied = 0;
  std::uint64_t bytesCopied = 0;
  std::uint64_t directoriesCreated = 0;
  std::uint64_t filesDeleted = 0;
  std::uint64_t bytesDeleted = 0;
  std::uint64_t directoriesRemoved = 0;

  bool AnythingListed() const { return directoriesListed + filesListed > 0; }
  // Adds the listing counters of a directory or a source path.
  void AddListing(const EngineCounters& other);
};

// `operation` is written after the counts (" Copied @ ...", " Deleted", ...);
// the listing itself has none. `noun` is " File" for files and " Exclude"
// for the exclude list.
std::string CountsLine(const EngineCounters& counters, const EngineOptions& options, std::string_view operation = {},
                       std::string_view noun = " File");

struct DriveSpace {
  char drive = 'C';
  std::uint64_t allocationUnit = 1;
  std::uint64_t freeBytes = 0;
  std::uint64_t totalBytes = 0;
};
std::string DriveTimeLine(const DriveSpace& space, bool allocationUnits, double seconds);
// "1:02:03.5" or "2:03.5".
std::string ElapsedText(double seconds);

// The settings list lines that do not depend on the paths.
std::vector<std::string> SettingsLines(const EngineOptions& options);
// "Sort Order: ..." of the settings lines.
std::string SortOrderLine(const SortKeyList& keys);
// "Exclude Directory and File List", "... Only List".
std::string ExcludeListTitle(const EngineOptions& options);
// The path line of a source spec or of the Reference/Copy To path.
std::string SourcePathLine(std::string_view spec, const EngineOptions& options);
std::string ReferencePathLine(std::string_view spec, const EngineOptions& options);

}  // namespace v2
