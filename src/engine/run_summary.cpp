/*
 * Builds the text lines that sum up a run from its counters and options: the settings list, the
 * sort order, the counts line, the drive and elapsed-time line, and the source and reference path
 * lines. Every function here only formats text and changes nothing but its own return value.
 * AddListing sums the listing counters per directory or source path before CountsLine reads them.
 * The helpers in the unnamed namespace provide shared pieces: plural nouns, sort key words,
 * attribute masks, the split of a spec into its parts, and date/time bounds.
 */
#include "engine/run_summary.h"

#include <cstdlib>

#include "engine/entry_order.h"
#include "engine/listing_format.h"
#include "platform/text.h"

namespace v2 {

namespace {

// The noun brings its own leading space; an "s" is added for every count but 1, so both 0 and 2
// take the plural.
std::string Plural(std::uint64_t count, std::string_view noun) {
  std::string text = GroupedNumber(count);
  text += noun;
  if (count != 1) text += 's';
  return text;
}

// A positive key gives the ascending words and a negative one the descending words; an unknown
// magnitude gives empty text, which adds nothing to the sort line.
std::string SortKeyText(int key) {
  const bool up = key > 0;
  switch (std::abs(key)) {
    case SortKeyList::kGroup: return up ? ": Group Dirs First" : ": Group Dirs Last";
    case SortKeyList::kHsr: return up ? ": HSR First" : ": HSR Last";
    case SortKeyList::kName: return up ? ": Names A->Z" : ": Names Z->A";
    case SortKeyList::kExtension: return up ? ": Ext A->Z" : ": Ext Z->A";
    case SortKeyList::kDate: return up ? ": Date/Time 1->12" : ": Date/Time 12->1";
    case SortKeyList::kSize: return up ? ": Size 0->n" : ": Size n->0";
    default: return {};
  }
}

// The directory bit is shown as <DIR> and removed before AttributeText gets the rest; without that
// bit the text starts with a lone space.
std::string MaskText(std::uint32_t mask) {
  return Format("%s %s", (mask & kAttrDirectory) ? "<DIR>" : "", AttributeText(mask & ~kAttrDirectory).c_str());
}

// Drive, directory, name and extension of a spec ("C:", "\DATA\", "*", ".DOC").
struct SpecParts {
  std::string drive, directory, name, extension;
};
SpecParts SplitSpec(std::string_view spec, bool lowerCase) {
  std::string text(spec);
  if (lowerCase)
    for (char& c : text) c = ToLowerAscii(c);
  SpecParts parts;
  std::string_view rest = text;
  // A drive is only a first pair whose second char is a colon; "C:" alone leaves the rest empty.
  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = std::string(rest.substr(0, 2));
    rest.remove_prefix(2);
  }
  // The directory keeps its trailing backslash, so "\DATA\*.DOC" splits into "\DATA\" and "*.DOC".
  const std::size_t slash = rest.rfind('\\');
  if (slash != std::string_view::npos) {
    parts.directory = std::string(rest.substr(0, slash + 1));
    rest.remove_prefix(slash + 1);
  }
  const std::size_t dot = rest.rfind('.');
  // A dot at position 0 starts no extension, so ".profile" stays a whole name; "A.B.C" splits at
  // its last dot into "A.B" and ".C".
  if (dot != std::string_view::npos && dot > 0) {
    parts.name = std::string(rest.substr(0, dot));
    parts.extension = std::string(rest.substr(dot));
  } else {
    parts.name = std::string(rest);
  }
  return parts;
}

// Each set part adds a leading space, so with neither set the text is empty.
std::string BoundText(std::uint16_t date, bool dateSet, std::uint16_t time, bool timeSet) {
  std::string text;
  if (dateSet) text += ' ' + DateText(date, false);
  if (timeSet) text += ' ' + TimeText(time, true);
  return text;
}

}  // namespace

// Only the listing counters are summed; the action-step counters (copied, deleted, created,
// removed) keep their values.
void EngineCounters::AddListing(const EngineCounters& o) {
  directoriesListed += o.directoriesListed;
  filesListed += o.filesListed;
  bytesListed += o.bytesListed;
  allocatedBytes += o.allocatedBytes;
  excludedDirectories += o.excludedDirectories;
  excludedFiles += o.excludedFiles;
  directoriesRead += o.directoriesRead;
  bytesNeeded += o.bytesNeeded;
  filesCompared += o.filesCompared;
}

std::string CountsLine(const EngineCounters& c, const EngineOptions& o, std::string_view operation,
                       std::string_view noun) {
  std::string line;
  const bool listed = c.AnythingListed();
  // The subdirectory count is shown only when more than one directory was read and something was
  // listed.
  if (c.directoriesRead > 1 && listed) line += "Subdirectories: " + GroupedNumber(c.directoriesRead) + ": ";
  if (!listed) {
    line += "File Not Found";
    const bool compareOrCopy = o.copy || o.referenceCompare;
    // The not-found note names the wider search that was tried: subdirectory options win over the
    // path search, and reference subdirectories count only when copying or comparing.
    if (o.subdirectories || (o.referenceSubdirectories && compareOrCopy) || o.subdirTotals)
      line += ": Subdirectories Included";
    else if (o.pathSearch)
      line += ": Path Included";
    line += '!';
  } else {
    if (c.directoriesListed > 0) line += GroupedNumber(c.directoriesListed) + " <DIR>";
    if (c.filesListed > 0) {
      if (c.directoriesListed > 0) line += " + ";
      line += Plural(c.filesListed, noun);
    }
    // The sum follows only when both kinds were listed: 2 directories and 3 files give "2 <DIR> +
    // 3 Files=5".
    if (c.directoriesListed > 0 && c.filesListed > 0) line += "=" + GroupedNumber(c.directoriesListed + c.filesListed);
    line += operation;
    line += " totaling " + GroupedNumber(c.bytesListed);
    line += " using " + GroupedNumber(c.allocatedBytes) + " bytes.";
  }
  // The exclude counts are appended whether or not anything was listed.
  if (c.excludedDirectories + c.excludedFiles > 0)
    line += " " + GroupedNumber(c.excludedDirectories) + " <DIR> + " + Plural(c.excludedFiles, " file") + " Excluded.";
  return line;
}

std::string ElapsedText(double seconds) {
  // A negative time shows as zero. For example, 3725 seconds is 62 minutes with 5 left over,
  // giving "1:02:05", while 125 seconds stays below an hour and gives "2:05".
  if (seconds < 0) seconds = 0;
  const int minutesTotal = static_cast<int>(seconds / 60);
  const double rest = seconds - minutesTotal * 60.0;
  if (minutesTotal >= 60) return Format("%d:%02d:%02g", minutesTotal / 60, minutesTotal % 60, rest);
  return Format("%d:%02g", minutesTotal, rest);
}

std::string DriveTimeLine(const DriveSpace& s, bool allocationUnits, double seconds) {
  // A count of exactly 65535 units is written with ">" in front.
  const auto count = [](std::uint64_t n) { return (n == 65535 ? ">" : "") + GroupedNumber(n); };
  std::string line;
  const std::string drive = Format("%c:", s.drive);
  if (allocationUnits) {
    // An allocation unit of 0 is taken as 1, so the divisions below never divide by zero.
    const std::uint64_t unit = s.allocationUnit ? s.allocationUnit : 1;
    line = Format("Drive %s %s bytes/AU. ", drive.c_str(), GroupedNumber(unit).c_str());
    line += count(s.freeBytes / unit) + " of " + count(s.totalBytes / unit) + " AU available.";
  } else {
    line = Format("Drive %s ", drive.c_str());
    line += GroupedNumber(s.freeBytes) + " of " + GroupedNumber(s.totalBytes) + " bytes available.";
  }
  return line + " Time: " + ElapsedText(seconds);
}

std::string ExcludeListTitle(const EngineOptions& o) {
  if (o.excludeDirectories && o.excludeFiles) return "Exclude Directory and File List";
  return o.excludeDirectories ? "Exclude Directory Only List" : "Exclude File Only List";
}

std::string SortOrderLine(const SortKeyList& keys) {
  std::string sort = "Sort Order";
  // Keys are appended in slot order up to the first empty slot, so an empty list gives just "Sort
  // Order".
  for (int slot = 0; slot < SortKeyList::kSlots && keys[slot] != 0; ++slot) sort += SortKeyText(keys[slot]);
  return sort;
}

std::vector<std::string> SettingsLines(const EngineOptions& o) {
  std::vector<std::string> lines;
  static constexpr const char* kTimeKinds[] = {"Modified File Time", "Accessed File Time", "Created File Time",
                                               "Modified File Time"};
  // fileTimeKind is masked to its low two bits; kind 3 reads as modified time, the same as 0.
  lines.push_back(std::string(o.gmtTimes ? "GMT " : "Local ") + kTimeKinds[o.fileTimeKind & 3]);

  lines.push_back(SortOrderLine(o.sortKeys));

  // The exclude mode is listed only when excludes are set and are not being displayed.
  if (!o.excludes.Empty() && !o.displayExcludes) {
    if (o.excludeDirectories && o.excludeFiles)
      lines.push_back("Exclude Directories and Files");
    else
      lines.push_back(o.excludeDirectories ? "Exclude Directories Only" : "Exclude Files Only");
  }
  if (o.allocationUnits) lines.push_back("File Sizes based on Allocation Units");
  // Each size bound appears only when it has moved from 0 or from UINT64_MAX.
  if (o.minSize > 0) lines.push_back("Filesizes >= " + GroupedNumber(o.minSize) + " bytes");
  if (o.maxSize < UINT64_MAX) lines.push_back("Filesizes <= " + GroupedNumber(o.maxSize) + " bytes");

  // Date and time bounds count as set when they differ from a default-constructed EngineOptions,
  // each part judged on its own, so a time without a date shows only the time.
  const EngineOptions defaults;
  const bool sinceDate = o.sinceDate != defaults.sinceDate, sinceTime = o.sinceTime != defaults.sinceTime;
  const bool upToDate = o.upToDate != defaults.upToDate, upToTime = o.upToTime != defaults.upToTime;
  if (sinceDate || sinceTime)
    lines.push_back("Only Files Since:" + BoundText(o.sinceDate, sinceDate, o.sinceTime, sinceTime));
  if (upToDate || upToTime)
    lines.push_back("Only Files Up To:" + BoundText(o.upToDate, upToDate, o.upToTime, upToTime));

  // With all five match options on, a reference compare selects everything and no match lines are
  // written.
  const bool allFive = o.matchSame && o.matchDiffSize && o.matchNewer && o.matchOlder && o.nonMatching;
  if (o.referenceCompare && !allFive) {
    // Only when exactly one of same size and different size is chosen does the size line appear.
    if (o.matchSame != o.matchDiffSize) {
      lines.push_back(std::string("Match Filename/Date: ") + (o.matchSame ? "Same" : "Diff") + " Size");
    }
    if (o.matchNewer || o.matchOlder || (o.matchSame && o.matchDiffSize)) {
      std::string match = "Match Filename";
      // Newer, older and both size cases together mean only the name must match. Otherwise the
      // chosen date words are joined with slashes: newer plus both size cases gives "Match
      // Filename: Newer/Same Date".
      if (o.matchSame && o.matchDiffSize && o.matchNewer && o.matchOlder) {
        match += " only";
      } else {
        std::string words;
        const auto add = [&](const char* word) { words += (words.empty() ? "" : "/") + std::string(word); };
        if (o.matchNewer) add("Newer");
        if (o.matchSame && o.matchDiffSize) add("Same");
        if (o.matchOlder) add("Older");
        match += ": " + words + " Date";
      }
      lines.push_back(match);
    }
    if (o.nonMatching) lines.push_back("Non-Matching Filenames");
  }

  if (o.mustNotHaveAll) lines.push_back("Must Not have All Attrib: " + MaskText(o.mustNotHaveAll));
  if (o.mustNotHaveAny) lines.push_back("Must Not have Any Attrib: " + MaskText(o.mustNotHaveAny));
  if (o.mustHaveAll) lines.push_back("Must have All Attributes: " + MaskText(o.mustHaveAll));
  if (o.mustHaveAny) lines.push_back("Must have Any Attributes: " + MaskText(o.mustHaveAny));
  if (o.changeAttributes) {
    lines.push_back("Change Attributes - Add: " + AttributeText(o.attributesToAdd));
    lines.push_back("Change Attributes - Remove: " + AttributeText(o.attributesToRemove));
  }
  if (o.copy) {
    lines.push_back("Copy Source Files to Copy To Path");
    if (o.alternateNames) lines.push_back("Copy using Short DOS 8.3 File Names");
  }
  if (o.deleteFiles) lines.push_back(o.copy ? "Delete Source Files after Copy" : "Delete Source Files");
  if (o.resetArchive) lines.push_back("Reset Source Archive Bit after Copy");
  return lines;
}

std::string SourcePathLine(std::string_view spec, const EngineOptions& o) {
  // Drive, directory, name and extension come from SplitSpec, lowered first when lowerCase is set;
  // "Tree " marks a subdirectory walk.
  const SpecParts p = SplitSpec(spec, o.lowerCase);
  return Format("%s%sPath: %s%s File: %s%s", "Source ", o.subdirectories ? "Tree " : "", p.drive.c_str(),
                p.directory.c_str(), p.name.c_str(), p.extension.c_str());
}

std::string ReferencePathLine(std::string_view spec, const EngineOptions& o) {
  const SpecParts p = SplitSpec(spec, o.lowerCase);
  return Format("%s Path: %s%s File: %s%s", o.copy ? "Reference/Copy To" : "Reference", p.drive.c_str(),
                p.directory.c_str(), p.name.c_str(), p.extension.c_str());
}

}  // namespace v2
