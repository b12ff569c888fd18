/*
 * Decides when an unconfirmed Delete step must stop: Trips applies the threshold, Refusal builds
 * the stop message, and Permits asks the user, remembering a Yes until NewRun.
 */
#include "backup/mass_delete_guard.h"

#include "platform/text.h"

namespace v2 {

// Example: 60 files of 100 copies trips (60 > 50 and 60 > 50); 60 of 120 does not, since 60 is not
// above 60.
bool MassDeleteGuard::Trips(std::uint64_t files, std::uint64_t copies) {
  // files > copies / 2 is files * 2 > copies without the overflow.
  return files > kMostFilesUnasked && files > copies / 2;
}

std::string MassDeleteGuard::Refusal(std::uint64_t files, std::uint64_t copies, const std::string& directory) {
  return Format(
      "Mass Delete Stopped: nothing deleted, the run would remove %llu of the %llu backup copies (allow it once "
      "with --allow-mass-delete, or Yes in the window's box): \"%s\"",
      static_cast<unsigned long long>(files), static_cast<unsigned long long>(copies), directory.c_str());
}

bool MassDeleteGuard::Permits(Reporter& reporter, UserInterface& ui, std::uint64_t files, std::uint64_t copies,
                              const std::string& directory) {
  // A Yes given earlier in the run lets every later step pass without asking.
  if (allowed_ || confirmed_ || !Trips(files, copies)) return true;
  const std::string question = Format(
      "Delete would remove %llu of the %llu backup copies in \"%s\", more than half of them.\n\nA source folder that "
      "is empty or not mounted, or a source and backup turned around, looks like this. Delete them?",
      static_cast<unsigned long long>(files), static_cast<unsigned long long>(copies), directory.c_str());
  ui.Beep();
  // Any answer but Yes refuses.
  if (ui.Ask(question, "Mass Delete", MessageButtons::YesNo, MessageIcon::Warning) == MessageResult::Yes) {
    confirmed_ = true;
    return true;
  }
  reporter.Message("%s", Refusal(files, copies, directory).c_str());
  return false;
}

}  // namespace v2
