#pragma once
// Which build of the program this is, for --version and bug reports.

#include <string>
#include <string_view>

namespace v2 {

// The source commit the program was built from ("local" outside a checkout).
std::string_view BuildId();
// The version of the installed package ("2.98").
std::string_view PackageVersion();

// "quillon2 (Vellory2) V2-98 for Linux" and the build line.
std::string VersionText(std::string_view program);

}  // namespace v2
