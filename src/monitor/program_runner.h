#pragma once
// Starts other programs: the error log in the user's viewer, and the reset
// program, whose keystrokes are typed into the terminal it is started on.
// Failures are reported as plain messages; the operations return 0 then.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/drive_files.h"
#include "services/reporter.h"

namespace v2 {

class ProgramRunner {
 public:
  // Pauses between keystrokes, in milliseconds; tests make them instant.
  using Sleeper = std::function<void(int ms)>;

  ProgramRunner(Reporter& reporter, const DriveFiles& files, const Clock& clock);
  virtual ~ProgramRunner();

  // An empty sleeper: the thread sleeps.
  void SetSleeper(Sleeper sleeper) { sleep_ = std::move(sleeper); }
  // Host directory that keeps each started program's output (a file per
  // start); without it the output goes nowhere.
  void SetOutputDirectory(std::string hostDirectory) { outputDirectory_ = std::move(hostDirectory); }

  // Opens a file (host path) with the user's viewer (xdg-open).
  int OpenWithViewer(const std::string& hostPath);

  // Starts `program` (a Windows path, a host path from "/", or a name looked
  // for in `searchDirectory`, as a full path, then along PATH) in its own
  // directory with the command line's arguments, without waiting for it.
  // Keys are typed into its terminal: each token followed by a Return.
  int RunProgram(const std::string& displayName, const std::string& verb, const std::string& searchDirectory,
                 const std::string& program, const std::string& commandLine, const std::string& keys);

  // Collects programs that have ended (no zombies are left behind).
  void ReapFinished();

  // The lines typed for a keys text: each token unescaped, with its Return.
  // Nothing after a reported error (a quote left open).
  std::optional<std::vector<std::string>> KeyLines(const std::string& keys);

  // The last program started and the file its output went to (empty if none).
  pid_t LastPid() const { return lastPid_; }
  const std::string& LastOutputPath() const { return lastOutput_; }

 private:
  std::string OutputPath();
  int TypeKeys(pid_t pid, int masterFd, const std::vector<std::string>& lines);

  Reporter& reporter_;
  const DriveFiles& files_;
  const Clock& clock_;
  Sleeper sleep_;
  void Pause(int ms);
  std::string outputDirectory_;
  std::string lastOutput_;
  pid_t lastPid_ = 0;
  std::vector<pid_t> started_;
};

}  // namespace v2
