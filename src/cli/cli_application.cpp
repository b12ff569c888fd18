#include "cli/cli_application.h"

#include <iostream>

#include "services/win32_error.h"

namespace v2 {

namespace {

constexpr const char* kUsage =
    "Usage: vellory2-cli [--home DIR] [--drives MAP] [--list-drives] [--help] [COMMAND TEXT ...]\n"
    "\n"
    "Applies a command text (the words after the options, joined with single\n"
    "blanks) as Vellory2 applies its command line at start-up, e.g.\n"
    "  vellory2-cli 'SD;BUIO ; DT24'\n"
    "\n"
    "Options:\n"
    "  --home DIR     program directory (Vellory2.ini, vellory2_log.csv); sets VELLORY2_HOME\n"
    "  --drives MAP   drive table such as \"C=/srv/data;E=/mnt/backup\"; sets VELLORY2_DRIVES\n"
    "  --list-drives  print the drive letters with their labels and types, then exit\n"
    "  --exit-count   exit status: files and directories cleaned, copied and deleted\n"
    "                 by the run (at most 255)\n"
    "  --no-wait      fail at once when another run works on a backup drive of\n"
    "                 this run, instead of waiting for it to end\n"
    "  --list         name the backup copies a Copy step leaves alone: newer than\n"
    "                 their source file, or kept out of the run by an exclude\n"
    "  --help         show this text\n"
    "  --             ends the options; what follows is command text\n"
    "\n"
    "The settings file Vellory2.ini in the program directory is read first and\n"
    "written again on the way out.\n"
    "\n"
    "With EXECUTE the backup runs after the command text, e.g.\n"
    "  vellory2-cli FILE=mine.ini SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE\n"
    "Each engine step prints its progress and counts lines; the run ends with its\n"
    "result line and the five result lines. Steps set to confirm ask on the\n"
    "terminal; without a terminal they are cancelled and the run fails. Ctrl+C\n"
    "cancels the run. One run at a time works on a backup drive: a second one\n"
    "waits until the first has ended.\n"
    "\n"
    "Exit status: 0 when no message was reported and a run succeeded, 1 when a\n"
    "message was reported (printed on stderr) or the run failed, 2 when the options\n"
    "above were misused.\n";

}  // namespace

CliApplication::CliApplication(std::ostream& out, std::ostream& err)
    : out_(out),
      err_(err),
      ui_(stdin, stderr, ConsoleUserInterface::StdinAndStderrAreTerminals(), ConsoleUserInterface::StderrIsTerminal(),
          clock_),
      session_(ui_, clock_),
      run_(session_, out, err, std::cin, ConsoleUserInterface::StdinAndStderrAreTerminals(),
           [this] { return FlushPendingMessage(); }) {}

int CliApplication::Misuse(const std::string& why) {
  err_ << "vellory2-cli: " << why << "\nTry 'vellory2-cli --help'.\n";
  return kExitMisuse;
}

void CliApplication::PrintUsage() { out_ << kUsage; }

std::optional<CliApplication::Arguments> CliApplication::ParseArguments(const std::vector<std::string>& args) {
  Arguments parsed;
  const auto own = [&parsed](const std::string& arg) {
    if (arg == "--help" || arg == "-h")
      parsed.help = true;
    else if (arg == "--list-drives")
      parsed.listDrives = true;
    else if (arg == "--exit-count")
      parsed.exitCount = true;
    else if (arg == "--no-wait")
      parsed.noWait = true;
    else if (arg == "--list")
      parsed.listNames = true;
    else
      return false;
    return true;
  };
  std::string why;
  auto common = FrontEndArguments::Parse(args, own, &why);
  if (!common) {
    Misuse(why);
    return std::nullopt;
  }
  parsed.common = std::move(*common);
  return parsed;
}

void CliApplication::Show(const std::string& message) {
  err_ << message << '\n';
  err_.flush();
  reported_ = true;
}

bool CliApplication::FlushPendingMessage() {
  return session_.TakePendingMessage([this](const std::string& text) { Show(text); });
}

int CliApplication::Run(int argc, const char* const* argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto parsed = ParseArguments(args);
  if (!parsed) return kExitMisuse;
  if (parsed->help) {
    PrintUsage();
    return kExitOk;
  }
  const std::string& commandText = parsed->common.commandText;
  if (parsed->listDrives && !commandText.empty()) return Misuse("--list-drives takes no command text");

  Vellory2Session::Setup setup;
  setup.executableName = "vellory2-cli";
  setup.waitForBusyBackup = !parsed->noWait;
  setup.commandTextReplacesSavedChoices = true;
  run_.SetListNames(parsed->listNames);
  std::string why;
  if (!parsed->common.PlaceSession(setup, &why)) return Misuse(why);
  if (!session_.Open(setup, &why)) {
    err_ << "vellory2-cli: " << why << '\n';
    return kExitReported;
  }
  opened_ = true;

  if (parsed->listDrives) {
    for (const std::string& line : session_.Backup().drives.DriveListLines()) out_ << line << '\n';
    return kExitOk;
  }

  // A message left from before is not this run's.
  Win32Error::Discard();
  reported_ = false;
  bool runFailed = false;
  {
    // Ctrl+C cancels the run, also while EXECUTE waits for another run.
    const InterruptRequest interrupt;
    session_.StartUp(commandText);
    FlushPendingMessage();
    runFailed = RunBackup();
  }
  session_.ShutDown([this](const std::string& text) { Show(text); });
  if (parsed->exitCount) return session_.ResultExitCode();
  return reported_ || runFailed ? kExitReported : kExitOk;
}

bool CliApplication::RunBackup() {
  switch (session_.TakeStartRequest()) {
    case Vellory2Session::StartRequest::kNone: return false;
    // A settings file or command text in error runs nothing, as at the window's start-up.
    case Vellory2Session::StartRequest::kRefuse: run_.Refuse(); return true;
    case Vellory2Session::StartRequest::kExecute: break;
  }
  const bool failed = !run_.Run();
  FlushPendingMessage();
  return failed;
}

}  // namespace v2
