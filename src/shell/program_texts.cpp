/*
 * Builds the window title from the executable's base name and the About text from the
 * program-information constants, both with printf-style Format calls.
 */
#include "shell/program_texts.h"

#include "platform/text.h"
#include "services/program_info.h"

namespace v2 {

std::string WindowTitle(const std::string& baseName) {
  // The base name is left out of the title when it matches the product name, ignoring case.
  if (EqualsNoCase(baseName, kProductName)) return Format("%s - %s", kProductName, kProductDescription);
  return Format("%s -> %s - %s", kProductName, baseName.c_str(), kProductDescription);
}

std::string ProgramInformation() {
  return Format(
      "        *** Program Information ***\n"
      "Program Description: %s\n"
      "Program Name: %s\n"
      "Program Version: %s\n"
      "Program Date: %s\n"
      "Author: %s\n"
      "Email: %s\n"
      "WEB Site: http://%s/\n",
      kProductDescription, kProductName, kVersionText, kProgramDate, kAuthorText, kEmailText, kWebSiteHost);
}

}  // namespace v2
