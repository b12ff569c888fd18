#pragma once
// Drive letters for folders and mounted shares, kept in the drive map file
// of the program directory: a free letter given to a folder, a letter of the
// file freed. Nothing is mounted; the drive table is discovered again.

#include <functional>
#include <optional>
#include <string>

#include "session/engine_host.h"

namespace v2 {

class DriveMapping {
 public:
  // `rebuilt` is called once the file changed (the session rebuilds its drives).
  DriveMapping(EngineHost& host, std::function<void()> rebuilt) : host_(host), rebuilt_(std::move(rebuilt)) {}

  // Whether the drive table was given whole (the drive map file is not read).
  bool Given() const { return host_.DrivesGiven(); }
  const DriveTable& Drives() const;
  std::string MapPath() const;
  // The letters the drive map file names.
  std::string MappedLetters() const;

  // Why `letter` cannot be given a folder, or nothing when it is free.
  std::optional<std::string> RefuseLetter(char letter) const;
  // Gives a free letter to a folder (an absolute host path). Each returns
  // why the file was not changed, or nothing.
  std::optional<std::string> Map(char letter, const std::string& root);
  // Frees a letter of the drive map file.
  std::optional<std::string> Disconnect(char letter);

 private:
  std::optional<std::string> WriteMap(char letter, const std::string& root);

  EngineHost& host_;
  std::function<void()> rebuilt_;
};

}  // namespace v2
