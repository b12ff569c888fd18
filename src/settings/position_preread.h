#pragma once
// Before the main window exists, its remembered place is read from the
// settings file named after the executable, [DISPLAY_POSITIONS] only. The
// engine on its own reads its sort order from [OPTIONS] the same way.

#include <string>

#include "settings/section_owner.h"
#include "settings/window_positions.h"

namespace v2 {

// The settings file named after the executable: "<base name>.ini" in the
// program directory, matched without regard to case (so the program
// "vellory2" reads "Vellory2.ini"). Empty when the executable path is empty.
std::string PositionFileFor(const std::string& programDirectory, const std::string& executablePath);

// Reads the [DISPLAY_POSITIONS] section of `hostPath` into `positions`; a
// file that cannot be opened is passed over in silence, and so is any text
// the section does not know. A bad POS command is reported as usual.
void PreReadPositions(WindowPositions& positions, const std::string& hostPath);

// Reads one owner's section of `hostPath` alone, as PreReadPositions does.
void PreReadSection(SectionOwner& owner, const std::string& hostPath);

}  // namespace v2
