#pragma once
// The window's own texts: the title, the About text and the web site.

#include <string>

namespace v2 {

// The maker's web site host (the View item, the About text and the web page).
inline constexpr const char* kWebSiteHost = "vellory2.example.org";
inline constexpr const char* kEmailText = "vellory2@example.org";

// "Vellory2 - <description>" for the executable "vellory2" (case ignored),
// else "Vellory2 -> <base name> - <description>".
std::string WindowTitle(const std::string& baseName);
// The base name of an executable path: no directory, no extension.
std::string ExecutableBaseName(const std::string& executablePath);
// The program information text shown by About.
std::string ProgramInformation();

}  // namespace v2
