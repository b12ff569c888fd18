/*
 * Starts other programs with posix_spawn, each in a session of its own: plainly, with output
 * appended to a file, or on a new pseudo-terminal. StartProcess, StartOnTerminal and ShellOpen all
 * go through Spawn, which builds argv and the file actions for descriptors 0 to 2. StartOnTerminal
 * first sets up a non-echoing pseudo-terminal and passes its slave name to Spawn. The caller then
 * writes to the master and closes it, or passes it to KeepTerminalOutput, which leaves a detached
 * helper draining it into a file. The remaining functions reap children, split parameter texts and
 * place instance lock files.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <stdlib.h>
#include <cerrno>
#include <cstdlib>

#include "platform/text.h"

// The process environment, handed unchanged to every child.
extern char** environ;

namespace v2 {

namespace {

// Returns 0 or the error number that posix_spawn returns. A terminal takes precedence over an
// output path; with neither, the child inherits the caller's descriptors 0 to 2.
int Spawn(bool searchPath, const std::string& program, const std::vector<std::string>& args,
          const std::string& workingDirectory, pid_t* pidOut, const char* terminal = nullptr,
          const std::string& outputPath = {}) {
  std::vector<char*> argv;
  // argv[0] is the program string itself, so args hold only what follows it; the pointers stay
  // valid for the spawn call because program and args outlive it.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // SETSID detaches the child from the caller's controlling terminal and process group.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  if (terminal != nullptr) {
    // Opened by the new session leader, the terminal becomes its controlling one.
    posix_spawn_file_actions_addopen(&actions, 0, terminal, O_RDWR, 0);
    // Output and errors go to the same terminal opened as descriptor 0.
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
    posix_spawn_file_actions_adddup2(&actions, 0, 2);
  } else if (!outputPath.empty()) {
    // Input is empty, so the child cannot wait on the caller's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Errors share the output's open file and append to it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // The directory change happens in the child before exec; an empty one keeps the caller's
  // directory.
  if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  struct stat before {};
  // Recorded before spawning, so a log file that already existed is never removed below, even when
  // empty.
  const bool outputExisted = !outputPath.empty() && ::stat(outputPath.c_str(), &before) == 0;
  pid_t pid = 0;
  const int err = searchPath ? ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                             : ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // The pid is written only on success.
  if (err == 0 && pidOut != nullptr) *pidOut = pid;
  // A program that never started leaves no empty output file of its own.
  struct stat after {};
  if (err != 0 && !outputPath.empty() && !outputExisted && ::stat(outputPath.c_str(), &after) == 0 &&
      after.st_size == 0)
    ::unlink(outputPath.c_str());
  return err;
}

}  // namespace

int StartProcess(const std::string& program, const std::vector<std::string>& args, const std::string& workingDirectory,
                 pid_t* pid, const std::string& outputPath) {
  return Spawn(false, program, args, workingDirectory, pid, nullptr, outputPath);
}

int StartOnTerminal(const std::string& program, const std::vector<std::string>& args,
                    const std::string& workingDirectory, int& masterFd, pid_t* pid) {
  // NOCTTY keeps the master from becoming the caller's controlling terminal; CLOEXEC keeps it out
  // of the child.
  masterFd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (masterFd < 0) return errno;
  char name[64];
  int err = 0;
  if (::grantpt(masterFd) != 0 || ::unlockpt(masterFd) != 0 || ::ptsname_r(masterFd, name, sizeof name) != 0)
    err = errno;
  if (err == 0) {
    // Keystrokes are typed unseen: passwords must not come back as output.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios modes{};
    if (slave < 0 || ::tcgetattr(slave, &modes) != 0) {
      err = errno;
    } else {
      // ECHONL is cleared too, so not even a typed newline comes back.
      modes.c_lflag &= ~tcflag_t{ECHO | ECHONL};
      if (::tcsetattr(slave, TCSANOW, &modes) != 0) err = errno;
    }
    // The slave is opened here only to set its modes; the child reopens it by name in Spawn.
    if (slave >= 0) ::close(slave);
  }
  if (err == 0) err = Spawn(false, program, args, workingDirectory, pid, name);
  // On any failure the master is closed here and set to -1, so the caller has nothing to close.
  if (err != 0) {
    ::close(masterFd);
    masterFd = -1;
  }
  return err;
}

int WriteToTerminal(int masterFd, std::string_view bytes) {
  return ::write(masterFd, bytes.data(), bytes.size()) < 0 ? errno : 0;
}

void CloseTerminal(int masterFd) { ::close(masterFd); }

int KeepTerminalOutput(int masterFd, const std::string& outputPath) {
  // Opened before the fork: the helper may only make async-signal-safe calls.
  const int out = outputPath.empty() ? -1 : ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  // The first fork's child only forks again and exits.
  const pid_t child = ::fork();
  if (child == 0) {
    // Forked twice, so init reaps the helper and nobody waits for it.
    if (::fork() != 0) ::_exit(0);
    // Only the terminal (as 0) and the output file (as 1) stay open: an
    // inherited lock file would otherwise stay locked while the helper lives.
    ::dup2(masterFd, 0);
    // Without an open output file, everything from 1 up is closed, and the helper still reads and
    // drops the output so the terminal keeps draining.
    const bool keep = out >= 0 && ::dup2(out, 1) == 1;
    ::close_range(keep ? 2 : 1, ~0U, 0);
    char buffer[4096];
    bool wrote = false;
    for (;;) {
      const ssize_t n = ::read(0, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // EIO: the program has closed the terminal
      for (ssize_t done = 0; keep && done < n;) {
        const ssize_t w = ::write(1, buffer + done, static_cast<std::size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += w;
        wrote = true;
      }
    }
    if (!wrote && keep) ::unlink(outputPath.c_str());
    ::_exit(0);
  }
  // The error reflects only the first fork; the parent closes its copies, leaving the helper the
  // only holder of master and output file.
  const int err = child < 0 ? errno : 0;
  ::close(masterFd);
  if (out >= 0) ::close(out);
  // Waits only for the intermediate child, which exits at once, so this does not block on the
  // helper.
  if (child > 0) ::waitpid(child, nullptr, 0);
  return err;
}

int ShellOpen(const std::string& target, const std::string& workingDirectory, pid_t* pid) {
  // posix_spawnp finds xdg-open through PATH.
  return Spawn(true, "xdg-open", {target}, workingDirectory, pid);
}

// Example: say "hi \"you\"" x gives say, hi "you" and x. Quotes may join text, so ab"c d" gives
// abc d; "" gives an empty argument; an unclosed quote runs to the end of the text.
std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < text.size()) {
    i = SkipBlanks(text, i);
    if (i >= text.size()) break;
    std::string arg;
    bool quoted = false;
    // An argument ends at the first blank outside quotes.
    for (; i < text.size() && (quoted || !IsBlank(text[i])); ++i) {
      if (quoted && text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
        arg.push_back('"');
        ++i;
      } else if (text[i] == '"') {
        quoted = !quoted;
      } else {
        arg.push_back(text[i]);
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

bool ReapProcess(pid_t pid) {
  int status = 0;
  const pid_t r = ::waitpid(pid, &status, WNOHANG);
  // 0 means still running; ECHILD means the pid is no child of ours or is already reaped, and it
  // counts as ended.
  return r == pid || (r < 0 && errno == ECHILD);
}

std::string InstanceLock::LockPath(std::string_view name) {
  std::string file;
  // Slashes and control bytes become "_", so the name stays one path component: "a/b" gives
  // a_b.lock.
  for (char c : name) file.push_back((c == '/' || static_cast<unsigned char>(c) < 0x20) ? '_' : c);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative XDG_RUNTIME_DIR is ignored in favour of a per-user file in /tmp.
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/" + file + ".lock";
  return "/tmp/vellory2-" + std::to_string(::getuid()) + "-" + file + ".lock";
}

}  // namespace v2
