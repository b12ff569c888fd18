/*
 * Edits the drive map file in the program directory by reading it whole, letting DriveTable add or
 * drop one letter's entry, and writing it back. After a successful write the rebuilt callback lets
 * the owner rediscover its drives. Map and Disconnect return why the file was not changed, or
 * nothing.
 */
#include "session/drive_mapping.h"

#include <cerrno>
#include <cstring>

#include "platform/drive_table.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace v2 {

const DriveTable& DriveMapping::Drives() const { return host_.Files().Drives(); }

std::string DriveMapping::MapPath() const { return host_.ProgramDirectoryPath() + "/" + DriveTable::kDriveMapFile; }

std::string DriveMapping::MappedLetters() const {
  std::string text;
  // The read's result is not checked, so whatever text holds afterwards is parsed.
  ReadWholeFile(MapPath(), text);
  return DriveTable::MapLetters(text);
}

std::optional<std::string> DriveMapping::RefuseLetter(char letter) const {
  if (Given()) return "The drive letters are set by --drives or VELLORY2_DRIVES";
  // A letter outside A-Z, or one the drive table already has a root for, counts as in use.
  if (letter < 'A' || letter > 'Z' || Drives().Root(letter) != nullptr)
    return Format("Drive Letter %c: is in use", letter);
  return std::nullopt;
}

std::optional<std::string> DriveMapping::Map(char letter, const std::string& root) {
  if (auto refused = RefuseLetter(letter)) return refused;
  return WriteMap(letter, root);
}

std::optional<std::string> DriveMapping::Disconnect(char letter) {
  if (Given() || MappedLetters().find(letter) == std::string::npos)
    return Format("Drive Letter %c: is not in the drive map file", letter);
  return WriteMap(letter, {});
}

std::optional<std::string> DriveMapping::WriteMap(char letter, const std::string& root) {
  std::string text;
  // A missing file (ENOENT) is allowed, so the first mapping can create the file; any other read
  // error stops before anything is written.
  if (const int error = ReadWholeFile(MapPath(), text); error != 0 && error != ENOENT)
    return Format("Unable to read %s: %s", MapPath().c_str(), std::strerror(error));
  if (const int error = WriteTextFile(MapPath(), DriveTable::MapWithEntry(text, letter, root), 0644); error != 0)
    return Format("Unable to write %s: %s", MapPath().c_str(), std::strerror(error));
  if (rebuilt_) rebuilt_();
  return std::nullopt;
}

}  // namespace v2
