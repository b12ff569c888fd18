#pragma once
// Drive masks: position i holds the letter A+i when that drive is allowed
// and "-" when it is not.

#include <string>
#include <string_view>

namespace v2 {

inline constexpr std::string_view kAllDrives = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view kNoDrives = "--------------------------";
inline constexpr std::size_t kMaskLength = 26;

// A letter is allowed when its position holds that same letter (any case);
// positions beyond a shorter mask allow nothing.
bool MaskAllows(std::string_view mask, char letter);

// The mask with all 26 positions, as it is written.
std::string FullMask(std::string_view mask);

// The allowed source, backup and multiple backup drives of the control file.
struct AllowedDrives {
  std::string source{kAllDrives};
  std::string backup{kAllDrives};
  std::string multiple;  // no drive
};

}  // namespace v2
