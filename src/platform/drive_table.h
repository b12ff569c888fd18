#pragma once
// Drive letters stay the program's model; on POSIX each letter is given a
// root directory. VELLORY2_DRIVES="C=/srv/data;E=/mnt/backup" defines the
// whole table; otherwise C is "/", the drive map file of the program
// directory (Vellory2Drives.ini, lines "E=/media/me/Backup") sets and
// reserves letters, and every volume mounted under /media/*/*,
// /run/media/*/* or /mnt/* gets the next free letter from D on.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/volume.h"

namespace v2 {

// Where a letter's root comes from.
enum class DriveOrigin { kNone, kGiven, kSystemRoot, kMapFile, kMount };

class DriveTable {
 public:
  static constexpr const char* kDriveMapFile = "Vellory2Drives.ini";

  // The table named by VELLORY2_DRIVES; when it is not set, the discovered
  // table with the drive map file of programDirectory (a host path; none
  // when empty). A map file that cannot be read leaves only C, so no letter
  // names another volume than the map would have given it.
  static DriveTable FromEnvironment(const std::string& programDirectory = {});
  // Why VELLORY2_DRIVES, set, is no drive map, or, when it is not set, why
  // the drive map file of programDirectory is there but cannot be read (a
  // FIFO, a file over the text-file limit, no permission); empty when the
  // table can be built as the user meant. The programs refuse to run then:
  // the discovered table could give its letters other folders than the
  // user meant, and a run would back up to or delete from them.
  static std::string EnvironmentError(const std::string& programDirectory = {});
  // Whether VELLORY2_DRIVES is set to a drive map (which then is the table).
  static bool EnvironmentGivesMap();
  // C = "/", then the map file's entries, then the volume mount points (in
  // the order given) on the free letters from D. A map entry "X=" with no
  // root only reserves X; malformed map lines are ignored and named in
  // Problems(), as are entries whose folder does not exist.
  static DriveTable Discover(const std::vector<std::string>& volumeMounts, std::string_view driveMapText);
  // The drive map text with the letter's entries replaced by "X=root", or
  // removed when root is empty; other lines stay as they are. Lines end in "\n".
  static std::string MapWithEntry(std::string_view driveMapText, char letter, std::string_view root);
  // The letters a drive map text names, in the order of its lines.
  static std::string MapLetters(std::string_view driveMapText);
  // Parses "C=/a;E=/b" (";" or "," between entries). Returns nothing when
  // the text is malformed; `error` then says why.
  static std::optional<DriveTable> Parse(std::string_view map, std::string* error = nullptr);

  // Sets or clears (empty root) a letter; the letter is taken in any case.
  void Set(char letter, std::string root);
  // The host root of a letter, or nullptr when it has none.
  const std::string* Root(char letter) const;
  // A letter counts as present when it has a root that exists as a
  // directory and, for a root below /media/<user>/<name>, /run/media/<user>/<name>
  // or /mnt/<name>, that volume is mounted.
  bool Present(char letter) const;
  // Bit i set for each present letter A+i (the logical drive mask).
  unsigned PresentMask() const;

  DriveOrigin Origin(char letter) const;
  // Why a letter is not present: "has no folder", "does not exist", "is
  // not mounted" or "cannot be read".
  std::string Absence(char letter) const;
  // "C=/home/me, E=/media/me/Backup": every letter with a root; "none".
  std::string RootsText() const;
  // What was wrong with the drive map file or VELLORY2_DRIVES: one text a
  // problem ("Vellory2Drives.ini line 3: ...").
  const std::vector<std::string>& Problems() const { return problems_; }

  // The letter whose root is the longest prefix of a host path, or 0.
  char LetterOf(std::string_view hostPath) const;

  // Label, file system and drive type of a present letter's volume; nothing
  // when the volume cannot be read (the drive is then not listed).
  std::optional<VolumeInfo> Volume(char letter) const;
  std::optional<VolumeInfo> Volume(char letter, const std::vector<MountEntry>& mounts) const;
  // The drive type code of a letter, also when its volume cannot be read:
  // no root, or a missing root outside the removable-media directories,
  // gives kDriveNoRootDir; a root there whose volume is not mounted,
  // kDriveRemovable (an unplugged disk is "not ready", not "invalid").
  int DriveType(char letter) const;
  // Free and total space and allocation unit of a letter's volume.
  std::optional<DiskSpace> Space(char letter, int* error = nullptr) const;

  // "X:\a\b" -> "<root of X>/a/b". Nothing for a letter without a root or a
  // text that is not an absolute drive path.
  std::optional<std::string> ToHost(std::string_view windowsPath) const;
  // The Windows form of an absolute host path under the letter whose root is
  // its longest prefix; nothing when no root covers it.
  std::optional<std::string> ToWindows(std::string_view hostPath) const;

 private:
  std::array<std::string, 26> roots_{};
  std::array<DriveOrigin, 26> origins_{};
  std::vector<std::string> problems_;
};

}  // namespace v2
