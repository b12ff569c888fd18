/*
 * Builds the --list-drives table. Rows first come from the backup drive list's entries. Then each
 * letter that has a root in the drive table fills in its row, or adds one, with the root folder
 * and either the file system and free space or the reason the letter is absent, followed by where
 * the letter came from. Rows are sorted by letter and padded into columns. The backup-use entry is
 * printed after them, and the table's problems go to the error stream.
 */
#include "cli/cli_drives.h"

#include <algorithm>
#include <vector>

#include "platform/text.h"

namespace v2 {

namespace {

// Divides by 1024 until the value is under 1024 or the last unit is reached; 1536 gives "1.5 KiB",
// while 1023 stays "1023 bytes" as an integer.
std::string Size(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB", "PiB"};
  double value = static_cast<double>(bytes);
  std::size_t unit = 0;
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  return unit == 0 ? Format("%llu bytes", static_cast<unsigned long long>(bytes))
                   : Format("%.1f %s", value, kUnits[unit]);
}

// Returns empty for kNone, so no origin is appended to the row.
std::string OriginText(DriveOrigin origin, const std::string& given) {
  switch (origin) {
    case DriveOrigin::kGiven: return "from " + given;
    case DriveOrigin::kSystemRoot: return "the system root";
    case DriveOrigin::kMapFile: return std::string("from ") + DriveTable::kDriveMapFile;
    case DriveOrigin::kMount: return "a mounted volume";
    case DriveOrigin::kNone: break;
  }
  return {};
}

}  // namespace

void PrintDriveList(std::ostream& out, std::ostream& err, BackupDrives& drives, const DriveTable& table,
                    const std::string& given) {
  // Fills the drive entries before they are read below.
  drives.ListDrives();
  struct Row {
    char letter;
    std::string entry, root, rest;
  };
  std::vector<Row> rows;
  std::string multiple;
  for (const DriveEntry& entry : drives.Entries()) {
    // The backup-use entry is not a letter row; the last one found is kept and printed after the
    // table.
    if (entry.use == kUseBackup) {
      multiple = entry.text;
      continue;
    }
    // The row's letter is the first character of the entry text, so entries are expected to begin
    // with their letter.
    rows.push_back({entry.text[0], entry.text, {}, {}});
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string* root = table.Root(letter);
    if (root == nullptr) continue;
    auto row = std::find_if(rows.begin(), rows.end(), [letter](const Row& r) { return r.letter == letter; });
    // A letter with a root but no drive-list entry gets a row of its own, with the table's reason
    // for its absence in place of file system and space.
    if (row == rows.end()) {
      rows.push_back({letter, Format("%c: (not present)", letter), *root, table.Absence(letter)});
      // Points row at the element just added, so the origin below is appended to it.
      row = rows.end() - 1;
    } else {
      row->root = *root;
      const auto volume = table.Volume(letter);
      const auto space = table.Space(letter);
      row->rest = (volume ? volume->fileSystem : std::string("?")) + "  " +
                  (space ? Size(space->freeBytes) + " free" : std::string("free space unknown"));
    }
    const std::string origin = OriginText(table.Origin(letter), given);
    if (!origin.empty()) row->rest += "  " + origin;
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.letter < b.letter; });
  std::size_t entryWidth = 0, rootWidth = 0;
  for (const Row& row : rows) {
    entryWidth = std::max(entryWidth, row.entry.size());
    rootWidth = std::max(rootWidth, row.root.size());
  }
  for (const Row& row : rows) {
    std::string line = row.entry;
    // Rows without a root show only the entry. Other rows pad the entry and the root to the widest
    // of each plus two blanks: with widths 10 and 14, an 8-character entry gets 4 blanks.
    if (!row.root.empty()) {
      line += std::string(entryWidth - row.entry.size() + 2, ' ') + row.root;
      line += std::string(rootWidth - row.root.size() + 2, ' ') + row.rest;
    }
    out << line << '\n';
  }
  if (!multiple.empty()) out << multiple << '\n';
  for (const std::string& problem : table.Problems()) err << problem << '\n';
}

}  // namespace v2
