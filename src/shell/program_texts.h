#pragma once
// The window's own texts: the title, the About text and the web site.

#include <string>

#include "platform/program_directory.h"  // ExecutableBaseName: the name the title goes by

namespace v2 {

// The maker's web site host (the View item, the About text and the web page).
inline constexpr const char* kWebSiteHost = "vellory2.example.org";
inline constexpr const char* kEmailText = "vellory2@example.org";

// "Vellory2 - <description>" for the executable "vellory2" (case ignored),
// else "Vellory2 -> <base name> - <description>".
std::string WindowTitle(const std::string& baseName);
// The program information text shown by About.
std::string ProgramInformation();

}  // namespace v2
