/*
 * Tests for BackupDrives, run over FakeVolumes, an in-memory VolumeInfoSource, together with a
 * control file read from the fixture's drives. They check the drive list lines and the
 * multiple-backup entry, and the letter check with its message for each kind of drive. They also
 * check CheckRunDrives, which picks the run's backup letters or reports why the pair cannot run.
 * The last test lists the fixture's own drive table through DriveTableVolumes.
 */
#include "backup/backup_drives.h"

#include <gtest/gtest.h>

#include <map>

#include "backup_fixture.h"

namespace v2 {
namespace {

// A volume with type code 3 shows as Fixed in the list. An unreadable volume makes VolumeLabel
// return false.
struct FakeVolume {
  std::string label;
  int type = 3;
  bool readable = true;
};

class FakeVolumes final : public VolumeInfoSource {
 public:
  std::map<char, FakeVolume> volumes;
  unsigned PresentMask() const override {
    unsigned mask = 0;
    // One bit for each letter in the map, with A as bit 0: C and E give bits 2 and 4, that is
    // 0x14.
    for (const auto& [letter, v] : volumes) mask |= 1u << (letter - 'A');
    return mask;
  }
  bool VolumeLabel(char letter, std::string& label) const override {
    // map::at throws std::out_of_range for a letter not in the map.
    const FakeVolume& v = volumes.at(letter);
    label = v.label;
    return v.readable;
  }
  int TypeCode(char letter) const override { return volumes.at(letter).type; }
};

class BackupDrivesTest : public test::BackupFixture {
 protected:
  BackupDrivesTest() : drives_(reporter, volumes_, backup_.settings, backup_.control) {
    // D cannot be read. G's type 7 and H's type 0 test the type texts, and H's 300-character label
    // tests the cut.
    volumes_.volumes = {{'C', {"System", 3}}, {'D', {"", 2, false}}, {'E', {"Backup", 2}},
                        {'F', {"Share", 4}},  {'G', {"Odd", 7}},     {'H', {std::string(300, 'x'), 0}}};
  }
  // Reads a control file with lines for the given headings.
  void ControlWith(const std::string& headings, const std::string& allowed) {
    // The [D.EXE] section marks the text as a control file. The allowed-drive keys go right below
    // [Allowed Drives], and the path line ?:\Data below the headings. A read must give 1.
    std::string text = "[D.EXE]\n\n[Allowed Drives]\n" + allowed + "\n";
    text += headings + "\n?:\\Data\n";
    Write("C:\\ctl\\run.ini", text);
    ASSERT_EQ(Control().ReadControlFile("C:\\ctl\\run.ini"), 1);
  }

  FakeVolumes volumes_;
  BackupDrives drives_;
};

TEST_F(BackupDrivesTest, ListShowsReadableDrivesAndTheMultipleEntry) {
  Control().Allowed().multiple = "ABCDEFG";
  Settings().source = 'e';
  // D cannot be read and is left out, so C, E, F, G and H count 5. The "*" entry is added as a
  // sixth line. It lists the allowed multiple letters that are present and readable, except the
  // source: E is left out even though the source was set as lower-case "e".
  EXPECT_EQ(drives_.ListDrives(), 5);
  const std::vector<std::string> lines = drives_.DriveListLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "C: System (Fixed)");
  EXPECT_EQ(lines[1], "E: Backup (Removable)");
  EXPECT_EQ(lines[2], "F: Share (Remote)");
  EXPECT_EQ(lines[3], "G: Odd");
  // "H: " and 256 x's make 259 characters.
  EXPECT_EQ(lines[4], "H: " + std::string(256, 'x'));  // cut to 259 characters
  EXPECT_EQ(lines[5], "*:CFG");
  EXPECT_EQ(drives_.Entries()[5].use, kUseBackup);
  EXPECT_EQ(drives_.Entries()[0].use, kUseSource | kUseBackup);
  // Type 7 has no text, which is why G's line ends after its label.
  EXPECT_EQ(DriveTypeText(0), " (Unknown)");
  EXPECT_EQ(DriveTypeText(1), " (No Root Dir)");
  EXPECT_EQ(DriveTypeText(5), " (CD/DVD)");
  EXPECT_EQ(DriveTypeText(6), " (RamDisk)");

  // A drive allowed for multiple backups but not as a backup drive is left out.
  Control().Allowed().backup = "ABCDEF";
  drives_.ListDrives();
  EXPECT_EQ(drives_.MultipleBackupLetters(), "CF");
  // With no multiple letters the "*" entry disappears, and the five drives remain.
  Control().Allowed().multiple.clear();
  drives_.ListDrives();
  EXPECT_EQ(drives_.Entries().size(), 5u);
}

TEST_F(BackupDrivesTest, CheckDriveLetterByKind) {
  // 1 for a usable letter and 0 otherwise. The kind chooses the wording, and the letter is
  // upper-cased.
  EXPECT_EQ(drives_.CheckDriveLetter('c', kSourceDrive), 1);
  EXPECT_EQ(drives_.CheckDriveLetter('d', kSourceDrive), 0);  // present but unreadable
  EXPECT_EQ(Pending(), "Invalid Source Drive Letter: D");
  reporter.Discard();
  EXPECT_EQ(drives_.CheckDriveLetter('z', kBackupDrive), 0);
  EXPECT_EQ(Pending(), "Invalid Backup Drive Letter: Z");
  reporter.Discard();
  EXPECT_EQ(drives_.CheckDriveLetter('z', kAnyDrive), 0);
  EXPECT_EQ(Pending(), "Invalid Drive Letter: Z");
}

struct RunCase {
  const char* name;
  char source;
  char backup;
  const char* headings;
  const char* allowed;
  const char* message;  // empty: the check passes
  const char* letters;
};

TEST_F(BackupDrivesTest, RunDriveCheck) {
  // An ABD line with a letter at E's place allows only E among the multiple letters. A path line
  // that falls under [Total] alone needs no backup drive, and the letters then come out empty.
  const RunCase cases[] = {
      {"plain pair", 'C', 'E', "[Copy]", "", "", "E"},
      {"multiple, source left out", 'E', '*', "[Copy]", "AMBD=----EFG", "", "FG"},
      {"multiple needs backup permission", 'C', '*', "[Copy]", "ABD=----E-\nAMBD=----EFG", "", "E"},
      {"total only needs no backup", 'C', ' ', "[Total]", "", "", " "},
      {"clean only with backup equal to source", 'C', 'C', "[Clean]", "", "", "C"},
      {"no copy lines, no backup needed", 'C', '*', "[Copy]\n[Total]", "", "", ""},
      {"source absent", 'Q', 'E', "[Copy]", "", "Invalid Source Drive Letter: Q", "E"},
      {"source not allowed", 'C', 'E', "[Copy]", "ASD=--------------------------", "Not Allowed Source Drive Letter: C",
       "E"},
      {"backup absent", 'C', 'D', "[Copy]", "", "Invalid Backup Drive Letter: D", "D"},
      {"backup not allowed", 'C', 'E', "[Delete]", "ABD=ABCD", "Not Allowed Backup Drive Letter: E", "E"},
      {"same drive", 'E', 'E', "[Copy]", "", "Source and Backup Drive Letters must be Different", "E"},
      {"no backup drive", 'C', ' ', "[Copy]", "", "No Backup Drive Letters Selected", " "},
      {"no multiple drives", 'C', '*', "[Copy]", "", "No Backup Drive Letters Selected", ""},
  };
  for (const RunCase& c : cases) {
    reporter.Discard();
    // Clears the allowed drives, so no key read for an earlier case carries over.
    backup_.control.Allowed() = AllowedDrives{};
    ControlWith(c.headings, c.allowed);
    Settings().source = c.source;
    Settings().backup = c.backup;
    RunDrives run;
    const int result = drives_.CheckRunDrives(run);
    // A failing case gives -2 together with its message, a passing one gives 0.
    EXPECT_EQ(result, *c.message ? -2 : 0) << c.name;
    EXPECT_EQ(Pending(), c.message) << c.name;
    EXPECT_EQ(run.backupLetters, c.letters) << c.name;
    EXPECT_EQ(run.multiple, c.backup == '*') << c.name;
  }
}

TEST_F(BackupDrivesTest, ActionsOffNeedNoBackup) {
  // The heading covers Make, Copy and Delete. With those three at 0, no backup is needed and none
  // is checked. Turning Make on requires a backup drive.
  ControlWith("[Copy Delete Mkdir]", "");
  Settings().backup = ' ';
  Settings().SetStates(0, 2, 2, 0, 0);
  RunDrives run;
  EXPECT_EQ(drives_.CheckRunDrives(run), 0);
  EXPECT_FALSE(run.backupChecked);
  Settings().State(kMake) = 1;
  EXPECT_EQ(drives_.CheckRunDrives(run), -2);
  EXPECT_EQ(Pending(), "No Backup Drive Letters Selected");
}

TEST_F(BackupDrivesTest, DriveTableVolumesListPresentRoots) {
  // The fixture's four drives, seen through the drive table: the labels are empty, hence the two
  // blanks, and each is typed Fixed.
  DriveTableVolumes table(files_.Drives());
  BackupDrives drives(reporter, table, backup_.settings, backup_.control);
  EXPECT_EQ(drives.DriveListLines(),
            (std::vector<std::string>{"C:  (Fixed)", "E:  (Fixed)", "F:  (Fixed)", "G:  (Fixed)"}));
}

}  // namespace
}  // namespace v2
