// The program settings file: every section read through its owner, then
// the file the owners write must read back unchanged.
//
// Input: the settings file's content.

#include "fuzz_support.h"
#include "program_owners.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const v2::fuzz::Sandbox& sandbox = v2::fuzz::Sandbox::Get();
  std::string written;
  {
    const std::string path = sandbox.Write("c/prog/Vellory2.ini", v2::fuzz::AsText(data, size));
    v2::fuzz::ProgramOwners owners(sandbox);
    owners.backup.commands.SetQuietDeleteFallback(true);
    using Read = v2::SettingsFile::ReadResult;
    const Read result = v2::SettingsFile(owners.reporter, owners.registry, path).ReadSettings();
    if (result == Read::kLinesFailed || result == Read::kUnreadable)
      FUZZ_CHECK(owners.reporter.Pending(), "an error without a message");
    written = owners.Compose();
  }
  v2::fuzz::CheckSettingsRoundTrip(sandbox, written);
  return 0;
}
