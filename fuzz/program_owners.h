#pragma once
// The settings owners of the program, wired as the console program wires
// them, on the sandbox's drives with the program directory C:\prog\. A fresh
// set per input, so that nothing carries over from one input to the next.

#include <string>

#include "backup/backup_control.h"
#include "fuzz_support.h"
#include "monitor/error_log.h"
#include "platform/clock.h"
#include "services/user_interface.h"
#include "settings/command_processor.h"
#include "settings/date_time_format.h"
#include "settings/settings_file.h"
#include "settings/view_options.h"
#include "settings/window_positions.h"

namespace v2::fuzz {

struct ProgramOwners {
  explicit ProgramOwners(const Sandbox& sandbox)
      : files(sandbox.Drives()),
        log(reporter, dateTime, clock, sandbox.Host("home")),
        backup(reporter, files, processor) {
    registry.Register(SectionSlot::Options, &options);
    registry.Register(SectionSlot::DateTime, &dateTime);
    registry.Register(SectionSlot::DisplayPositions, &displaySize);
    registry.Register(SectionSlot::LogErrors, &log);
    registry.Register(SectionSlot::Vellory2, &backup.commands);
    backup.control.SetProgramDirectory("C:\\prog\\");
    backup.control.SetDateTimeText([] { return std::string("Mo 1/2/26 3:04:05"); });
  }

  // The settings file as the writer would write it now.
  std::string Compose() { return SettingsFile(reporter, registry, "").Compose(); }

  Reporter reporter;  // first: the owners below report to it
  FixedClock clock;
  HeadlessUserInterface ui;
  DriveFiles files;
  ViewOptions options;
  DateTimeFormat dateTime;
  WindowPositions displaySize{reporter, ui};
  ErrorLog log;
  SectionRegistry registry;
  PlainCommandInput input;
  CommandProcessor processor{reporter, registry, input};
  BackupControl backup;
};

// What a fresh program reads back from a settings file holding `text`.
inline std::string ReadBack(const Sandbox& sandbox, const std::string& text) {
  const std::string path = sandbox.Write("c/prog/Vellory2.ini", text);
  ProgramOwners owners(sandbox);
  owners.backup.commands.SetQuietDeleteFallback(true);
  SettingsFile(owners.reporter, owners.registry, path).ReadSettings();
  return owners.Compose();
}

// Whatever state the owners hold, the settings file they write reads back
// into the same state: written, read and written again, it is unchanged.
// Two states are not kept, by design: Delete without confirmation needs ANCD
// again in every process, so it reads back as Delete with confirmation; and
// no source letter (REVERSE with no backup letter) reads back as C.
inline void CheckSettingsRoundTrip(const Sandbox& sandbox, std::string written) {
  const std::string again = ReadBack(sandbox, written);
  constexpr std::string_view kSection = "\n[VELLORY2]\n";
  if (const auto section = written.find(kSection); section != std::string::npos) {
    const std::size_t body = section + kSection.size();
    if (const auto at = written.find("\nDELETE=YN\n", body - 1); at != std::string::npos) written.erase(at + 9, 1);
    if (written.compare(body, 7, "SOURCE=") != 0) written.insert(body, "SOURCE=C\n");
  }
  if (again != written) {
    ShowDifference(written, again);
    FUZZ_CHECK(false, "settings file does not read back as written");
  }
}

}  // namespace v2::fuzz
