#pragma once
// vellory2-cli: the command language without a window, a front end over the
// application core. It takes its own options, then lets the core start up
// with the command text of its arguments, prints each pending message on
// stderr, runs the backup that EXECUTE asked for and shuts the core down.

#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_backup.h"
#include "cli/console_user_interface.h"
#include "platform/clock.h"
#include "session/front_end_arguments.h"
#include "session/vellory2_session.h"

namespace v2 {

class CliApplication {
 public:
  static constexpr int kExitOk = 0;
  static constexpr int kExitReported = 1;  // a message was reported
  static constexpr int kExitMisuse = 2;    // the CLI's own options were misused

  // Where the program talks. Its own lines go to `out` and `err`; the
  // questions of a run are read from `in`, those of the console port from
  // `portIn`, which writes them and its progress lines to `portErr` (main:
  // stdin and stderr). Questions are asked when `interactive`, progress
  // lines drawn when `progress`.
  struct Streams {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    std::FILE* portIn;
    std::FILE* portErr;
    bool interactive = false;
    bool progress = false;
  };

  explicit CliApplication(const Streams& streams);

  // argv[0] is the program name. Returns the exit status.
  int Run(int argc, const char* const* argv);

  Vellory2Session& Session() { return session_; }
  const ViewOptions& Options() { return session_.Options(); }
  const DateTimeFormat& DateTime() { return session_.DateTime(); }
  const WindowPositions& DisplaySize() { return session_.DisplaySize(); }
  const CommandProcessor& Processor() { return session_.Processor(); }
  const BackupControl& Backup() { return session_.Backup(); }
  // Present once Run has taken the options.
  const DriveFiles* Files() { return opened_ ? &session_.Files() : nullptr; }

 private:
  struct Arguments {
    bool help = false;
    bool version = false;
    bool listDrives = false;
    bool exitCount = false;  // exit status: the sum of the result counters
    bool noWait = false;     // fail at once while another run works on a backup drive
    bool dryRun = false;     // list what the run would do, change nothing
    bool listPaths = false;  // name the paths: those a dry run would act on, the copies a Copy step left alone
    bool check = false;      // say what each line of the control file will do
    // This run's Delete steps may empty most of a directory.
    bool allowMassDelete = false;
    // --restore and its own options; `paths` are the words that name files.
    bool restore = false;
    std::optional<std::string> at;
    std::optional<std::string> to;
    bool replaceNewer = false;
    std::vector<std::string> paths;
    FrontEndArguments common;
  };
  // Nothing when the arguments are misused (the reason is on stderr).
  std::optional<Arguments> ParseArguments(const std::vector<std::string>& args);
  int Misuse(const std::string& why);
  void PrintUsage();
  // Prints a message on stderr and remembers that there was one.
  void Show(const std::string& message);
  // Prints a message with the host folders behind the letters and paths it names.
  void ShowWithNotes(const std::string& message);
  // Prints and discards the pending message; remembers that there was one
  // and returns true for it.
  bool FlushPendingMessage();
  // Runs the backup the command text asked for (EXECUTE); true when a run
  // was asked for and failed.
  bool RunBackup();
  // Lists what the run would do instead (--dry-run); true when it would
  // fail. `exitCount` receives what the run's exit count would be.
  bool PreviewBackup(bool listPaths, int& exitCount);
  // --check: what each control-file line will do; true when something
  // looks wrong.
  bool CheckControlFile();
  // --restore; true when it failed.
  bool Restore(const Arguments& arguments);
  // The restore's own words checked, its paths taken out of the command
  // text. False after a misuse was shown.
  bool TakeRestoreWords(Arguments& parsed);

  std::ostream& out_;
  std::ostream& err_;
  SystemClock clock_;
  ConsoleUserInterface ui_;
  Vellory2Session session_;
  bool opened_ = false;
  bool reported_ = false;
  CliBackup run_;
};

}  // namespace v2
