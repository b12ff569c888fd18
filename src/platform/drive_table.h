#pragma once
// Drive letters stay the program's model; on POSIX each letter is given a
// root directory. VELLORY2_DRIVES="C=/srv/data;E=/mnt/backup" defines the
// whole table; otherwise C is "/".

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace v2 {

class DriveTable {
 public:
  // The table named by VELLORY2_DRIVES, or C = "/" when it is not set.
  static DriveTable FromEnvironment();
  // Parses "C=/a;E=/b" (";" or "," between entries). Returns nothing when
  // the text is malformed; `error` then says why.
  static std::optional<DriveTable> Parse(std::string_view map, std::string* error = nullptr);

  // Sets or clears (empty root) a letter; the letter is taken in any case.
  void Set(char letter, std::string root);
  // The host root of a letter, or nullptr when it has none.
  const std::string* Root(char letter) const;
  // A letter counts as present when it has a root that exists as a directory.
  bool Present(char letter) const;
  // Bit i set for each present letter A+i (the logical drive mask).
  unsigned PresentMask() const;

  // "X:\a\b" -> "<root of X>/a/b". Nothing for a letter without a root or a
  // text that is not an absolute drive path.
  std::optional<std::string> ToHost(std::string_view windowsPath) const;
  // The Windows form of an absolute host path under the letter whose root is
  // its longest prefix; nothing when no root covers it.
  std::optional<std::string> ToWindows(std::string_view hostPath) const;

 private:
  std::array<std::string, 26> roots_{};
};

}  // namespace v2
