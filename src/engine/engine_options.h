#pragma once
// The settings of one engine run, as the option language fills them.

#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/dos_date_time.h"
#include "engine/exclude_list.h"
#include "engine/sort_key_list.h"

namespace v2 {

struct EngineOptions {
  // The sort order used when the program's setting holds none of its own.
  static constexpr std::string_view kDefaultSortOrder = "GNE";

  bool helpRequested = false;            // /?
  bool versionOnly = false;              // /VER
  bool percentBatch = false;             // /%
  bool allocationUnits = false;          // /AU
  bool alternateNames = false;           // /AN
  std::uint8_t fileTimeKind = 0;         // 0 and 3 modified, 1 accessed, 2 created: /AFT /CT /MFT
  bool gmtTimes = false;                 // /GMT, or derived
  std::uint8_t bareMode = 0;             // 0 off, 1 bare, 3 bare with size, attributes, date and time
  bool formattedListing = false;         // /F
  bool formattedSizes = false;           // /FS
  bool lowerCase = false;                // /L
  bool lineTracksOrder = true;           // /LTO; survives from run to run
  bool wideListing = true;               // /W
  bool nameOnly = true;                  // /N
  bool includeDotDirs = false;           // /IDD
  bool pathSearch = false;               // /PS
  bool totalsOnly = false;               // /TO
  bool subdirTotals = false;             // /TS
  bool displayReference = false;         // /DR
  bool displayExcludes = false;          // /DE, or derived
  std::uint8_t confirm = 1;              // 0 none, 1 confirm, 2 only when files are found: /K /KF
  bool subdirectories = false;           // /S
  bool referenceSubdirectories = false;  // /RS
  bool excludeDirectories = false;       // /DO /FO; both on after derivation when neither is
  bool excludeFiles = false;
  ExcludeList excludes;  // /E
  // An /E list file could not be read: the run must not delete as if its
  // names had been left out.
  bool excludeListFailed = false;

  // Attribute filter (/A).
  std::uint32_t mustHaveAny = 0;
  std::uint32_t mustHaveAll = 0;
  std::uint32_t mustNotHaveAny = 0;
  std::uint32_t mustNotHaveAll = 0;

  std::uint16_t sinceDate = kDosDateMin;                              // /D
  std::uint16_t upToDate = kDosDateMax;                               // /-D
  std::uint16_t sinceTime = 0;                                        // /T
  std::uint16_t upToTime = kDosTimeEndOfDay;                          // /-T
  std::uint64_t minSize = 0;                                          // /S#
  std::uint64_t maxSize = std::numeric_limits<std::uint64_t>::max();  // /-S#

  bool matchSame = false;         // /MS /M
  bool matchDiffSize = false;     // /MD /M /DF
  bool matchNewer = false;        // /MN /M /NF /DF
  bool matchOlder = false;        // /MO /M /DF
  bool nonMatching = false;       // /NM /NF /DF
  bool referenceCompare = false;  // derived: any of the five above

  bool fileManager = false;       // /FM; the operations below need it
  bool copy = false;              // /CP /MV
  bool deleteFiles = false;       // /DEL /MV
  bool resetArchive = false;      // /RA
  bool changeAttributes = false;  // /CA
  std::uint32_t attributesToAdd = 0;
  std::uint32_t attributesToRemove = 0;

  SortKeyList sortKeys = SortKeyList::FromText(kDefaultSortOrder);  // /O
  bool filtersActive = false;                                       // derived

  // Back to the defaults for a new run, with the sort keys from the
  // program's sort order text. `lineTracksOrder` keeps its value.
  void ResetForRun(std::string_view sortOrderText);

  // Whether any date, time, size, attribute or exclude filter differs from
  // "everything passes".
  bool AnyFilter() const;
  // Whether the run looks at the attribute bits kept beside a file (hidden,
  // system, archive as set): a filter, an operation, a listing that shows
  // them or an order by them. A listing that only names, dates and sizes
  // files can leave them unread.
  bool ConsultsStoredAttributes() const;

  bool operator==(const EngineOptions&) const = default;
};

}  // namespace v2
