/*
 * Starts child processes for the monitor. OpenWithViewer hands an existing host file to the shell
 * opener. RunProgram resolves a program name to a host path and then takes one of two routes: with
 * no key lines it starts the program with its output sent to a time-stamped file; with key lines
 * it starts the program on a terminal and types the lines into it. OpenWithViewer and RunProgram
 * first collect ended children through ReapFinished, and the destructor does so once more. Each
 * wait goes through Pause, so an installed sleeper replaces real sleeping.
 */
#include "monitor/program_runner.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/process.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "services/reporter.h"
#include "settings/parse_token.h"

namespace v2 {

namespace {

// Waited three times before the first key, 7.5 s in all, with a check after the second wait that
// the program still runs; waited once more after the last key.
constexpr int kAttachPauseMs = 2500;
// Waited after each character that is not followed by a Return.
constexpr int kKeyPauseMs = 750;
constexpr int kReturnPauseMs = 2000;

bool HasDriveLetter(std::string_view path) {
  path = Unquoted(path);
  // OR-ing 0x20 lowercases an ASCII letter, so "C:" and "c:" both pass the a-z test.
  return path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z');
}

std::string HostDirectoryOf(const std::string& hostPath) {
  // No slash gives an empty directory. "/prog" gives "/" rather than an empty string, and "/a/b"
  // gives "/a".
  const auto slash = hostPath.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// Number of bytes in a UTF-8 sequence, read from its lead byte. ASCII and continuation bytes count
// as 1, so a stray byte is sent alone.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

ProgramRunner::ProgramRunner(Reporter& reporter, const DriveFiles& files, const Clock& clock)
    : reporter_(reporter), files_(files), clock_(clock) {}

void ProgramRunner::Pause(int ms) {
  if (sleep_)
    sleep_(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ProgramRunner::~ProgramRunner() { ReapFinished(); }

void ProgramRunner::ReapFinished() {
  // A pid is dropped once ReapProcess reports it collected, so only children not yet reaped stay
  // listed.
  std::erase_if(started_, [](pid_t pid) { return ReapProcess(pid); });
}

std::string ProgramRunner::OutputPath() {
  // With no output directory the result is empty. Zero padding makes the stamp read
  // YYYYMMDD_HHMMSS, so two starts within the same second share a file name.
  if (outputDirectory_.empty()) return {};
  const LocalTime t = clock_.Now();
  return Format("%s/vellory2_reset_%04d%02d%02d_%02d%02d%02d.txt", outputDirectory_.c_str(), t.year, t.month, t.day,
                t.hour, t.minute, t.second);
}

int ProgramRunner::OpenWithViewer(const std::string& hostPath) {
  ReapFinished();
  if (HostFileExists(hostPath) == PathKind::kMissing) {
    reporter_.Message("File Not Found: \"%s\"", hostPath.c_str());
    return 0;
  }
  pid_t pid = 0;
  // The file's own directory is passed as the working directory.
  if (ShellOpen(hostPath, HostDirectoryOf(hostPath), &pid) != 0) {
    reporter_.Message("Execute %s Failed: \"%s\"", "Error Log", hostPath.c_str());
    return 0;
  }
  started_.push_back(pid);
  return 1;
}

std::optional<std::vector<std::string>> ProgramRunner::KeyLines(const std::string& keys) {
  std::vector<std::string> lines;
  std::string_view rest = keys;
  for (;;) {
    std::size_t skip = 0;
    // Leading separators are skipped, but a quote is never skipped, so a quoted token is parsed
    // whole from here.
    while (skip < rest.size() && rest[skip] != '"' && kListSeparators.find(rest[skip]) != std::string_view::npos)
      ++skip;
    rest.remove_prefix(skip);
    // Empty keys, or separators only, give an empty list, and RunProgram then starts the program
    // without a terminal.
    if (rest.empty()) return lines;
    std::string token;
    std::size_t end = 0;
    // The keys may hold a password: a message names the setting instead.
    if (ParseToken(reporter_, rest, &end, token, kListSeparators, kCommandCapacity, kTokenEscapes, "IDK") < 0)
      return std::nullopt;
    std::string line;
    Unescape(token, line);
    // Each line ends with a carriage return, which the terminal takes as the Return key.
    line.push_back('\r');
    lines.push_back(std::move(line));
    // end is clamped, so a parser offset past the text simply empties rest and the next pass
    // returns.
    rest.remove_prefix(std::min(end, rest.size()));
  }
}

int ProgramRunner::RunProgram(const std::string& displayName, const std::string& /*verb*/,
                              const std::string& searchDirectory, const std::string& program,
                              const std::string& commandLine, const std::string& keys) {
  ReapFinished();
  if (program.empty()) {
    reporter_.Message("No Program Specified");
    return 0;
  }
  // A program given from "/" is a host path; one with a drive letter is
  // taken as it stands; any other name is searched for.
  std::optional<std::string> host;
  // The quotes are stripped only for the "/" test; HasDriveLetter strips them itself.
  const std::string_view bare = Unquoted(program);
  if (bare.starts_with('/')) {
    if (HostFileExists(std::string(bare)) != PathKind::kMissing) host = std::string(bare);
  } else if (HasDriveLetter(program)) {
    if (files_.FileExists(program) != PathKind::kMissing) host = files_.ToHost(program);
  } else {
    // Yields nothing when the name is not found, which the check below reports.
    host = files_.FindProgram(searchDirectory, program);
  }
  if (!host) {
    reporter_.Message("File Not Found: \"%s\"", program.c_str());
    return 0;
  }

  const auto keyLines = KeyLines(keys);
  // KeyLines has already reported the error.
  if (!keyLines) return 0;
  const std::vector<std::string>& lines = *keyLines;
  const std::vector<std::string> args = SplitCommandLine(commandLine);
  const std::string directory = HostDirectoryOf(*host);
  // Set on both routes: the detached start writes here, and TypeKeys later keeps the terminal's
  // output here.
  lastOutput_ = OutputPath();
  pid_t pid = 0;
  int master = -1;
  // The terminal route returns the terminal's master descriptor in master, and TypeKeys writes to
  // that descriptor.
  const int error = lines.empty() ? StartProcess(*host, args, directory, &pid, lastOutput_)
                                  : StartOnTerminal(*host, args, directory, master, &pid);
  if (error != 0) {
    reporter_.Message("Execute Shell %s Failed: \"%s\"", displayName.c_str(), program.c_str());
    return 0;
  }
  lastPid_ = pid;
  started_.push_back(pid);
  if (lines.empty()) return 1;
  return TypeKeys(pid, master, lines);
}

int ProgramRunner::TypeKeys(pid_t pid, int master, const std::vector<std::string>& lines) {
  const auto fail = [&] {
    CloseTerminal(master);
    // The command line may hold a password: the message names its setting.
    reporter_.Message("Failed to Attach to Process: Check LAN/Commands: \"%s\"", "IDC");
    return 0;
  };
  Pause(kAttachPauseMs);
  Pause(kAttachPauseMs);
  // The program was collected as ended, so the terminal is closed and failure is reported.
  if (ReapProcess(pid)) return fail();  // ended: nothing to type into
  Pause(kAttachPauseMs);

  for (const std::string& line : lines) {
    for (std::size_t i = 0; i < line.size();) {
      // n is capped at the bytes left, so a sequence cut short at the end of the line never reads
      // past it.
      const std::size_t n = std::min(Utf8Length(static_cast<unsigned char>(line[i])), line.size() - i);
      // The program has closed its terminal: the keys cannot reach it.
      if (WriteToTerminal(master, std::string_view(line).substr(i, n)) == EIO) return fail();
      i += n;
      // For the line "ab\r" the pauses are 750 ms after 'a', 2000 ms after 'b' (the Return comes
      // next), and 750 ms after the Return.
      Pause(i < line.size() && line[i] == '\r' ? kReturnPauseMs : kKeyPauseMs);
    }
  }
  Pause(kAttachPauseMs);
  // Called only after all keys are typed, with the path set by RunProgram.
  KeepTerminalOutput(master, lastOutput_);
  return 1;
}

}  // namespace v2
