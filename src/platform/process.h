#pragma once
// Starting other programs and the instance-slot locks. Nothing here reports
// through the error reporter; results are 0 or errno.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_lock.h"

namespace v2 {

// Starts a program (host path) with its arguments (without argv[0]) in a
// working directory (the current one when empty), in a session of its own,
// without waiting. The caller reaps it later with ReapProcess. With an
// output path, its output and errors are appended there (an owner-only
// file) and its input is empty.
int StartProcess(const std::string& program, const std::vector<std::string>& args, const std::string& workingDirectory,
                 pid_t* pid = nullptr, const std::string& outputPath = {});

// Starts a program as StartProcess does, on a new pseudo-terminal as its
// standard input, output and error (and controlling terminal); masterFd is
// the other end, where keystrokes for it are written and its output read.
// The terminal does not echo, so what is typed stays out of the output.
// The caller closes masterFd (or hands it to KeepTerminalOutput).
int StartOnTerminal(const std::string& program, const std::vector<std::string>& args,
                    const std::string& workingDirectory, int& masterFd, pid_t* pid = nullptr);

// Writes bytes to a terminal's master end, as typed keys, in one write.
// 0 or errno (EIO once the program has closed its terminal).
int WriteToTerminal(int masterFd, std::string_view bytes);

// Closes a terminal's master end that is not handed to KeepTerminalOutput.
void CloseTerminal(int masterFd);

// Takes over a terminal's master end: a detached helper keeps reading it
// into outputPath (appended, owner-only; discarded when empty) until the
// program on the terminal has closed it, so the program is never blocked
// on a full terminal nor hung up. masterFd is closed here in every case.
int KeepTerminalOutput(int masterFd, const std::string& outputPath);

// The shell's "open": a file or address handed to xdg-open.
int ShellOpen(const std::string& target, const std::string& workingDirectory, pid_t* pid = nullptr);

// Splits a parameter text into arguments: blanks separate, double quotes
// group (and are removed), "\"" inside quotes is a quote.
std::vector<std::string> SplitCommandLine(std::string_view text);

// True when the started child has ended (and is reaped); never waits.
bool ReapProcess(pid_t pid);

// A named lock held while the object lives (flock on a lock file in
// $XDG_RUNTIME_DIR, else /tmp with the user id in the name), as the named
// mutexes of the instance slot: the first process to take a name holds it
// until it ends.
class InstanceLock {
 public:
  // Takes the lock without waiting; false when another process (or another
  // lock object) holds it or the lock file cannot be opened.
  bool Acquire(std::string_view name) { return lock_.LockFile(LockPath(name)) == 0; }
  void Release() { lock_.Release(); }
  bool Held() const { return lock_.Held(); }

  // The lock file of a name (exposed for tests and diagnostics).
  static std::string LockPath(std::string_view name);

 private:
  FileLock lock_;
};

}  // namespace v2
