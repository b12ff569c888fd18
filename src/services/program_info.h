#pragma once
// The program's own constants: shown in the About text and the settings
// file's header comment.

namespace v2 {

inline constexpr const char* kProductName = "Vellory2";
inline constexpr const char* kProductDescription = "Personal Data Source Files to Backup";
inline constexpr const char* kVersionText = "V2-98 for Linux";
inline constexpr const char* kProgramDate = "4/7/2030";
inline constexpr const char* kAuthorText = "the Vellory2 developers";

}  // namespace v2
