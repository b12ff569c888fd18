/*
 * Builds the version text from the program name, the product constants, the build id and the
 * package version.
 */
#include "services/build_info.h"

#include "services/program_info.h"

namespace v2 {

std::string VersionText(std::string_view program) {
  std::string text(program);
  text += " (";
  text += kProductName;
  text += ") ";
  text += kVersionText;
  text += "\nbuild ";
  text += BuildId();
  text += ", package version ";
  text += PackageVersion();
  text += '\n';
  return text;
}

}  // namespace v2
