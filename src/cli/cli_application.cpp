#include "cli/cli_application.h"

#include <iostream>

#include "cli/cli_usage.h"
#include "services/build_info.h"
#include "services/win32_error.h"

namespace v2 {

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

void CliApplication::PrintUsage() { out_ << CliUsageText(); }

std::optional<CliApplication::Arguments> CliApplication::ParseArguments(const std::vector<std::string>& args) {
  Arguments parsed;
  const auto own = [&parsed](const std::string& arg) {
    if (arg == "--help" || arg == "-h")
      parsed.help = true;
    else if (arg == "--version")
      parsed.version = true;
    else if (arg == "--list-drives")
      parsed.listDrives = true;
    else if (arg == "--exit-count")
      parsed.exitCount = true;
    else if (arg == "--no-wait")
      parsed.noWait = true;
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
  if (parsed->version) {
    out_ << VersionText("vellory2-cli");
    return kExitOk;
  }
  const std::string& commandText = parsed->common.commandText;
  if (parsed->listDrives && !commandText.empty()) return Misuse("--list-drives takes no command text");

  Vellory2Session::Setup setup;
  setup.executableName = "vellory2-cli";
  setup.waitForBusyBackup = !parsed->noWait;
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
