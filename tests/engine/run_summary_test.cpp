/*
 * Checks the text of the run summary: the counts line, the drive and time line, the settings lines
 * and the path lines. Each expectation fixes the exact wording, punctuation and digit grouping, so
 * any change to the formats shows up here. The tests set fields of EngineOptions and
 * EngineCounters directly and compare whole strings.
 */
#include "engine/run_summary.h"

#include <gtest/gtest.h>

#include "engine/file_attributes.h"
#include "match_options.h"

namespace v2 {
namespace {

TEST(CountsLine, ListedNothingSomethingAndExcluded) {
  EngineOptions o;
  EngineCounters c;
  // Default options with zero counters give the plain not-found line.
  EXPECT_EQ(CountsLine(c, o), "File Not Found!");
  o.pathSearch = true;
  EXPECT_EQ(CountsLine(c, o), "File Not Found: Path Included!");
  o.referenceSubdirectories = true;
  EXPECT_EQ(CountsLine(c, o), "File Not Found: Path Included!") << "/RS counts only when comparing or copying";
  // Both flags are set so that /RS gets a comparison to apply to, and the wording moves from the
  // path to the subdirectories.
  o.matchNewer = o.referenceCompare = true;
  EXPECT_EQ(CountsLine(c, o), "File Not Found: Subdirectories Included!");

  // Default options, kept separate from o, so none of the not-found variants set above affect the
  // counted lines.
  const EngineOptions plain;
  c.filesListed = 1;
  c.bytesListed = 1234567;
  c.allocatedBytes = 1236992;
  c.directoriesRead = 1;
  // One file from one directory read: no "Subdirectories" prefix, and "File" stays singular.
  EXPECT_EQ(CountsLine(c, plain), "1 File totaling 1,234,567 using 1,236,992 bytes.");
  c.directoriesListed = 2;
  c.filesListed = 1500;
  c.directoriesRead = 3;
  // With 3 directories read the prefix appears; the total is 2 directories plus 1,500 files, which
  // is 1,502.
  EXPECT_EQ(CountsLine(c, plain),
            "Subdirectories: 3: 2 <DIR> + 1,500 Files=1,502 totaling 1,234,567 using 1,236,992 bytes.");
  c.filesListed = 0;
  c.excludedFiles = 1;
  // With no files, the third argument follows the directory count, and one excluded file adds a
  // trailing "0 <DIR> + 1 file Excluded." clause.
  EXPECT_EQ(CountsLine(c, plain, " Deleted"),
            "Subdirectories: 3: 2 <DIR> Deleted totaling 1,234,567 using 1,236,992 bytes. 0 <DIR> + 1 file Excluded.");
  EngineCounters excludes;
  excludes.filesListed = 3;
  // The fourth argument names the counted items ("3 Excludes"); the third is left empty.
  EXPECT_EQ(CountsLine(excludes, plain, {}, " Exclude"), "3 Excludes totaling 0 using 0 bytes.");
}

TEST(DriveTimeLine, BytesOrAllocationUnitsAndElapsedTime) {
  // The fields are the letter, the bytes per allocation unit, the free bytes (65,535 units) and
  // the total bytes (100,000 units).
  const DriveSpace s{'E', 4096, 4096ull * 65535, 4096ull * 100000};
  EXPECT_EQ(DriveTimeLine(s, false, 5.5), "Drive E: 268,431,360 of 409,600,000 bytes available. Time: 0:5.5");
  // In allocation units the free count of 65,535 is shown with a leading ">". 3,725 seconds is 1 h
  // 2 min 5 s, printed as 1:02:05.
  EXPECT_EQ(DriveTimeLine(s, true, 3725), "Drive E: 4,096 bytes/AU. >65,535 of 100,000 AU available. Time: 1:02:05");
  // Fractional seconds are not zero-padded (61.25 gives 1:1.25), while zero shows as 0:00.
  EXPECT_EQ(ElapsedText(61.25), "1:1.25");
  EXPECT_EQ(ElapsedText(0), "0:00");
}

TEST(SettingsLines, DescribeTheRunInOrder) {
  EngineOptions o;
  o.gmtTimes = true;
  o.fileTimeKind = 2;
  // Each letter is a key and "-" marks it descending: G-D-S gives dirs first, then date newest
  // first, then size largest first.
  o.sortKeys = SortKeyList::FromText("G-D-S");
  o.excludes.Add("*.tmp");
  o.excludeDirectories = false;
  o.excludeFiles = true;
  o.minSize = 1500;
  o.maxSize = 2000000;
  o.sinceDate = DosDate(2020, 1, 2);
  o.upToTime = DosTime(13, 30);
  o.matchNewer = o.nonMatching = o.referenceCompare = true;
  o.mustNotHaveAny = kAttrSystem;
  o.mustHaveAll = kAttrDirectory | kAttrHidden;
  o.fileManager = o.copy = o.deleteFiles = o.resetArchive = true;
  const std::vector<std::string> expected = {
      "GMT Created File Time",
      "Sort Order: Group Dirs First: Date/Time 12->1: Size n->0",
      "Exclude Files Only",
      "Filesizes >= 1,500 bytes",
      "Filesizes <= 2,000,000 bytes",
      "Only Files Since: 01-02-2020",
      "Only Files Up To: 13:30",
      "Match Filename: Newer Date",
      "Non-Matching Filenames",
      "Must Not have Any Attrib:  [..S........]",
      "Must have All Attributes: <DIR> [.H.........]",
      "Copy Source Files to Copy To Path",
      "Delete Source Files after Copy",
      "Reset Source Archive Bit after Copy",
  };
  // The whole vector is compared, so both the order and the number of lines are fixed; the "*.tmp"
  // pattern itself gets no line.
  EXPECT_EQ(SettingsLines(o), expected);

  struct MatchCase {
    const char* match;
    std::vector<std::string> lines;
  };
  const MatchCase cases[] = {
      {"S", {"Match Filename/Date: Same Size"}},    {"D", {"Match Filename/Date: Diff Size"}},
      {"SD", {"Match Filename: Same Date"}},        {"SDNO", {"Match Filename only"}},
      {"NO", {"Match Filename: Newer/Older Date"}}, {"SDNOX", {}},
  };
  for (const MatchCase& c : cases) {
    const std::vector<std::string> lines = SettingsLines(test::MatchOptions(c.match));
    // The first two lines are skipped, so only the lines the match letters produce are compared;
    // SettingsLines must return at least two lines. "SDNOX" produces none beyond those.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.lines) << c.match;
  }
}

TEST(SettingsLines, PathLines) {
  EngineOptions o;
  // The pattern is split after the last backslash into a folder and a file part.
  EXPECT_EQ(SourcePathLine("C:\\Data\\*.DOC", o), "Source Path: C:\\Data\\ File: *.DOC");
  o.subdirectories = true;
  o.lowerCase = true;
  // With subdirectories on the label becomes "Source Tree Path", and lowerCase lowers both the
  // folder and the file part.
  EXPECT_EQ(SourcePathLine("C:\\Data\\*.DOC", o), "Source Tree Path: c:\\data\\ File: *.doc");
  o.lowerCase = false;
  EXPECT_EQ(ReferencePathLine("E:\\Bak\\*.*", o), "Reference Path: E:\\Bak\\ File: *.*");
  o.copy = true;
  // subdirectories is still on, but the reference line never says "Tree"; copy alone changes its
  // label.
  EXPECT_EQ(ReferencePathLine("E:\\*.*", o), "Reference/Copy To Path: E:\\ File: *.*");
}

}  // namespace
}  // namespace v2
