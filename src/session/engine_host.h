#pragma once
// Where a program over the directory engine lives and what the engine works
// with: the program directory, the drive table, the file system, the
// date/time format, the tracking and tagged files, the exclude-list reader
// and the engine. The session and quillon2 each own one.

#include <optional>
#include <string>

#include "engine/directory_engine.h"
#include "engine/exclude_list_file.h"
#include "platform/clock.h"
#include "platform/drive_files.h"
#include "platform/drive_table.h"
#include "platform/program_directory.h"
#include "services/reporter.h"
#include "services/user_interface.h"
#include "settings/date_time_format.h"
#include "tagged/tagged_file.h"
#include "tagged/tracking_file.h"

namespace v2 {

class EngineHost {
 public:
  struct Placement {
    // In place of VELLORY2_HOME.
    std::optional<std::string> home;
    // The whole drive table; else VELLORY2_DRIVES, else the discovered drives.
    std::optional<DriveTable> drives;
    // The engine alone works without a program directory: one that cannot
    // be found is none, and a given one is taken as it stands.
    bool homeOptional = false;
  };

  // Everything it holds reports to `reporter`.
  EngineHost(Reporter& reporter, UserInterface& ui, const Clock& clock);
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  // Finds the program directory and the drive table. False, with the
  // reason in `why`, when a needed program directory is missing or
  // VELLORY2_DRIVES is set but no drive map.
  bool Locate(const Placement& where, std::string* why);

  // The engine's program name and executable name (titles, entry 0 of its
  // argument tables).
  void SetProgramName(const std::string& executableName);

  // Host path of the program directory; empty when there is none.
  const std::string& ProgramDirectoryPath() const { return homePath_; }
  // "X:\dir\" of the program directory; empty when no letter covers it.
  std::string ProgramDirectoryWindowsPath() const;
  // The settings file in the program directory; empty without one.
  std::string SettingsPath() const;
  // Whether the drive table was given whole (the drive map file is not read).
  bool DrivesGiven() const { return drivesGiven_; }

  DriveFiles& Files() { return files_; }
  DateTimeFormat& DateTime() { return dateTime_; }
  TrackingFile& Tracking() { return tracking_; }
  TaggedFile& Tagged() { return tagged_; }
  DirectoryEngine& Engine() { return engine_; }

 private:
  Reporter& reporter_;
  DriveFiles files_;
  DateTimeFormat dateTime_;
  TrackingFile tracking_;
  TaggedFile tagged_{reporter_, files_, tracking_};
  ExcludeListFileReader listReader_{reporter_, tagged_};
  DirectoryEngine engine_;
  std::optional<ProgramDirectory> home_;
  std::string homePath_;
  bool drivesGiven_ = false;
};

}  // namespace v2
