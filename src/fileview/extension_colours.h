#pragma once
// The text colour of a file by its extension: 24 groups, looked up in order,
// so an extension in two groups takes the earlier group's colour.

#include <cstdint>
#include <optional>
#include <string_view>

namespace v2 {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Directories are always drawn in this colour.
inline constexpr Rgb kDirectoryColour{139, 69, 19};

// The group (1-24) of a file name's extension, or 0 when it has none or the
// extension stands in no group.
int ExtensionGroup(std::string_view fileName);
// The colour of a group (1-24).
Rgb GroupColour(int group);
// The colour of a file name, or nothing: the window text colour.
std::optional<Rgb> ExtensionColour(std::string_view fileName);

}  // namespace v2
