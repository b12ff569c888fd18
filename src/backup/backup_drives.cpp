/*
 * Lists the drives a VolumeInfoSource reports present and checks letters against that list.
 * ListDrives rebuilds the entries and the multiple backup letters from scratch, and both checks
 * call it first, so each check sees the volumes and the source letter as they are at that moment.
 */
#include "backup/backup_drives.h"

#include "platform/text.h"
#include "services/reporter.h"
#include "settings/parse_token.h"

namespace v2 {

namespace {
constexpr std::size_t kLabelChars = 257;
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
}  // namespace

// False only for a letter the table lacks; a present letter without volume facts keeps an empty
// label and is still listed.
bool DriveTableVolumes::VolumeLabel(char letter, std::string& label) const {
  label.clear();
  if (!drives_.Present(letter)) return false;
  if (const auto volume = drives_.Volume(letter)) label = volume->label;
  return true;
}

int DriveTableVolumes::TypeCode(char letter) const { return drives_.Present(letter) ? drives_.DriveType(letter) : 1; }

std::string_view DriveTypeText(int code) {
  static constexpr std::string_view kTexts[] = {" (Unknown)", " (No Root Dir)", " (Removable)", " (Fixed)",
                                                " (Remote)",  " (CD/DVD)",      " (RamDisk)"};
  return (code >= 0 && code <= 6) ? kTexts[code] : std::string_view();
}

// Example: bits 2, 3 and 5 set (C, D, F), source C, only F allowed as backup and multiple backup:
// entries "C: ...", "D: ...", "F: ...", then "*:F"; the result is 3, since the "*:" entry is not
// counted.
int BackupDrives::ListDrives() {
  entries_.clear();
  multipleLetters_.clear();
  const unsigned present = volumes_.PresentMask();
  const char source = ToUpperAscii(settings_.source);
  const AllowedDrives& allowed = control_.Allowed();
  int count = 0;
  for (int i = 0; i < 26; ++i) {
    if (!(present & (1u << i))) continue;
    const char letter = static_cast<char>('A' + i);
    std::string label;
    if (!volumes_.VolumeLabel(letter, label)) continue;
    CutToChars(label, kLabelChars);
    DriveEntry entry;
    entry.text = Format("%c: ", letter) + label + std::string(DriveTypeText(volumes_.TypeCode(letter)));
    CutToChars(entry.text, kPathCapacity - 1);
    entries_.push_back(std::move(entry));
    ++count;
    // Letters here are upper case, so the source was upper-cased to compare; the source never
    // joins the multiple letters.
    if (MaskAllows(allowed.backup, letter) && MaskAllows(allowed.multiple, letter) && letter != source)
      multipleLetters_.push_back(letter);
  }
  if (!multipleLetters_.empty()) entries_.push_back({"*:" + multipleLetters_, kUseBackup});
  return count;
}

std::vector<std::string> BackupDrives::DriveListLines() {
  ListDrives();
  std::vector<std::string> lines;
  for (const DriveEntry& entry : entries_) lines.push_back(entry.text);
  return lines;
}

// Matches the entry's first character only, so '*' matches the "*:" entry when one exists.
int BackupDrives::CheckDriveLetter(char letter, int kind) {
  ListDrives();
  const char up = ToUpperAscii(letter);
  for (const DriveEntry& entry : entries_)
    if (!entry.text.empty() && entry.text[0] == up) return 1;
  const char* format = kind == kSourceDrive   ? "Invalid Source Drive Letter: %c"
                       : kind == kBackupDrive ? "Invalid Backup Drive Letter: %c"
                                              : "Invalid Drive Letter: %c";
  reporter_.Message(format, up);
  return 0;
}

int BackupDrives::CheckRunDrives(RunDrives& out) {
  // The list is rebuilt first: the multiple backup letters then leave out
  // the source letter current now, not the one current at the last listing.
  ListDrives();
  out = RunDrives{};
  out.multiple = settings_.backup == '*';
  out.backupLetters = out.multiple ? multipleLetters_ : std::string(1, settings_.backup);

  const char source = ToUpperAscii(settings_.source);
  if (!CheckDriveLetter(source, kSourceDrive)) return -2;
  if (!MaskAllows(control_.Allowed().source, source)) {
    reporter_.Message("Not Allowed Source Drive Letter: %c", source);
    return -2;
  }

  // When none of Make, Copy and Delete runs, the backup letters stay unchecked and backupChecked
  // stays false.
  const auto runs = [&](Action a) { return settings_.State(a) > 0 && control_.LinesPresent(a) == 0; };
  if (!runs(kMake) && !runs(kCopy) && !runs(kDelete)) return 0;
  out.backupChecked = true;

  int checked = 0;
  for (char letter : out.backupLetters) {
    const char up = ToUpperAscii(letter);
    // A non-letter ends the loop: backup ' ' gives one space, nothing is checked and "No Backup
    // Drive Letters Selected" follows; an empty multiple list ends the same way.
    if (!IsLetter(up)) break;
    if (!CheckDriveLetter(up, kBackupDrive)) return -2;
    if (!MaskAllows(control_.Allowed().backup, up)) {
      reporter_.Message("Not Allowed Backup Drive Letter: %c", up);
      return -2;
    }
    if (up == source) {
      reporter_.Message("Source and Backup Drive Letters must be Different");
      return -2;
    }
    ++checked;
  }
  if (checked == 0) {
    reporter_.Message("No Backup Drive Letters Selected");
    return -2;
  }
  return 0;
}

}  // namespace v2
