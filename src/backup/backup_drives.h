#pragma once
// Keeps drive letters honest: the list of present drives, the check of a
// chosen letter, and the drive check that opens every run.

#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_settings.h"
#include "backup/control_file.h"
#include "platform/drive_table.h"

namespace v2 {

// What the system knows of the volumes behind the drive letters.
class VolumeInfoSource {
 public:
  virtual ~VolumeInfoSource() = default;
  // Bit i set for each present letter A+i.
  virtual unsigned PresentMask() const = 0;
  // The volume label; false when the volume cannot be read (an empty card
  // reader, a lost network drive).
  virtual bool VolumeLabel(char letter, std::string& label) const = 0;
  // 0 unknown, 1 no root directory, 2 removable, 3 fixed, 4 remote, 5 CD/DVD, 6 RAM disk.
  virtual int TypeCode(char letter) const = 0;
};

// Present letters from the drive table with the label and type of their volume.
class DriveTableVolumes final : public VolumeInfoSource {
 public:
  explicit DriveTableVolumes(const DriveTable& drives) : drives_(drives) {}
  unsigned PresentMask() const override { return drives_.PresentMask(); }
  bool VolumeLabel(char letter, std::string& label) const override;
  int TypeCode(char letter) const override;

 private:
  const DriveTable& drives_;
};

// " (Fixed)" and the like; empty above 6.
std::string_view DriveTypeText(int code);

enum DriveUse { kUseSource = 1, kUseBackup = 2 };
enum DriveKind { kAnyDrive = 0, kSourceDrive = 1, kBackupDrive = 2 };

struct DriveEntry {
  std::string text;  // "C: label (Fixed)", or "*:FG" for the multiple backup drives
  int use = kUseSource | kUseBackup;
};

// The drives a run works on, as the drive check leaves them.
struct RunDrives {
  std::string backupLetters;   // the backup letter, or the multiple backup letters for "*"
  bool multiple = false;       // backup "*"
  bool backupChecked = false;  // Make, Copy or Delete runs, so the backup letters were checked
};

class BackupDrives {
 public:
  BackupDrives(Reporter& reporter, const VolumeInfoSource& volumes, const BackupSettings& settings,
               const ControlFile& control)
      : reporter_(reporter), volumes_(volumes), settings_(settings), control_(control) {}

  // Rebuilds the drive list and the multiple backup letters; returns the
  // number of drive entries.
  int ListDrives();
  const std::vector<DriveEntry>& Entries() const { return entries_; }
  // Letters A-Z of drives present, allowed as backup and as multiple backup
  // drives, and not the source.
  const std::string& MultipleBackupLetters() const { return multipleLetters_; }
  // The drive list freshly built, one entry a line.
  std::vector<std::string> DriveListLines();

  // 1 when a listed drive has the letter; otherwise reported by kind, 0.
  int CheckDriveLetter(char letter, int kind);
  // Checks the source and backup letters of a run against the present and
  // allowed drives. 0 with the run's drives, or -2 after a reported error.
  int CheckRunDrives(RunDrives& out);

 private:
  Reporter& reporter_;
  const VolumeInfoSource& volumes_;
  const BackupSettings& settings_;
  const ControlFile& control_;
  std::vector<DriveEntry> entries_;
  std::string multipleLetters_;
};

}  // namespace v2
