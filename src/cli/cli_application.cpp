/*
 * Runs the command-line front end. The arguments are parsed and checked and a session is opened.
 * Then one action is carried out: listing drives, checking a control file, restoring, a dry run or
 * a backup, and the session shuts down afterwards. Messages go to the error stream, with place
 * notes once the session is open, and Show also marks that something was reported. The exit code
 * is a result count under --exit-count; otherwise it is a plain status for misuse, a shown message
 * or a failed step.
 */
#include "cli/cli_application.h"

#include "backup/control_check.h"
#include "backup/control_lines.h"
#include "backup/place_notes.h"
#include "cli/cli_drives.h"
#include "cli/cli_dry_run.h"
#include "cli/cli_restore.h"
#include "cli/cli_usage.h"
#include "platform/text.h"
#include "services/build_info.h"
#include "services/reporter.h"

namespace v2 {

CliApplication::CliApplication(const Streams& streams)
    : out_(streams.out),
      err_(streams.err),
      ui_(streams.portIn, streams.portErr, streams.interactive, streams.progress, clock_),
      session_(ui_, clock_),
      run_(session_, streams.out, streams.err, streams.in, streams.interactive,
           [this] { return FlushPendingMessage(); }) {
  // Every engine message is shown as it comes; the run still fails for it.
  session_.ShowEngineMessagesAsTheyCome([this](const std::string& message) { ShowWithNotes(message); });
}

int CliApplication::Misuse(const std::string& why) {
  err_ << "vellory2-cli: " << why << "\nTry 'vellory2-cli --help'.\n";
  return kExitMisuse;
}

void CliApplication::PrintUsage() { out_ << CliUsageText(); }

std::optional<CliApplication::Arguments> CliApplication::ParseArguments(const std::vector<std::string>& args) {
  Arguments parsed;
  // Takes the words only this front end knows and answers false for any other one.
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
    else if (arg == "--dry-run" || arg == "-n")
      parsed.dryRun = true;
    else if (arg == "--list")
      parsed.listPaths = true;
    else if (arg == "--check")
      parsed.check = true;
    else if (arg == "--allow-mass-delete")
      parsed.allowMassDelete = true;
    else if (arg == "--restore")
      parsed.restore = true;
    else if (arg == "--replace-newer")
      parsed.replaceNewer = true;
    else if (arg.starts_with("--at="))
      parsed.at = arg.substr(5);
    else if (arg.starts_with("--to="))
      parsed.to = arg.substr(5);
    else
      return false;
    return true;
  };
  // "--at TIME" and "--to FOLDER" as one word each.
  std::vector<std::string> joined;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") {
      // Everything from "--" on, the "--" included, passes through unjoined.
      joined.insert(joined.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    // A trailing "--at" or "--to" with nothing after it is passed on alone.
    if ((args[i] == "--at" || args[i] == "--to") && i + 1 < args.size()) {
      joined.push_back(args[i] + "=" + args[i + 1]);
      ++i;
    } else {
      joined.push_back(args[i]);
    }
  }
  std::string why;
  auto common = FrontEndArguments::Parse(joined, own, &why);
  if (!common) {
    Misuse(why);
    return std::nullopt;
  }
  parsed.common = std::move(*common);
  if (!TakeRestoreWords(parsed)) return std::nullopt;
  return parsed;
}

bool CliApplication::TakeRestoreWords(Arguments& parsed) {
  if (!parsed.restore) {
    // Without --restore, any restore-only option is misuse.
    if (parsed.at || parsed.to || parsed.replaceNewer) {
      Misuse("--at, --to and --replace-newer go with --restore");
      return false;
    }
    return true;
  }
  if (parsed.check || parsed.listDrives || parsed.exitCount || parsed.allowMassDelete) {
    Misuse("--restore goes with --dry-run, --list, --at, --to and --replace-newer only");
    return false;
  }
  // A bad time is refused here, before the session opens; Restore parses the time again for its
  // value.
  if (parsed.at && !ParseRestoreTime(*parsed.at)) {
    Misuse("--at needs a local time \"YYYY-MM-DD HH:MM\" (or HH:MM:SS), not \"" + *parsed.at + "\"");
    return false;
  }
  if (parsed.to && (parsed.to->empty() || (*parsed.to)[0] != '/')) {
    Misuse("--to needs the full path of a folder, e.g. --to /home/me/restored");
    return false;
  }
  // Words that name files are the paths to restore; the others are command words.
  std::vector<std::string> words;
  for (const std::string& word : parsed.common.words) {
    // A word is a path when it starts with '/' or with a letter, colon and backslash, as in
    // "C:\Data".
    const bool path = word[0] == '/' || (word.size() >= 3 && word[1] == ':' && word[2] == '\\');
    if (path) {
      parsed.paths.push_back(word);
      continue;
    }
    // EXECUTE matches in any case, since the word is upper-cased first.
    if (UpperAscii(word) == "EXECUTE") {
      Misuse("--restore runs no backup: leave EXECUTE out");
      return false;
    }
    words.push_back(word);
  }
  parsed.common.words = words;
  // The command text is rebuilt from the kept words, single-spaced, so it holds no path. For
  // example, "SOURCE=C", "/home/x", "BACKUP=E" give "SOURCE=C BACKUP=E".
  parsed.common.commandText.clear();
  for (const std::string& word : words)
    parsed.common.commandText += (parsed.common.commandText.empty() ? "" : " ") + word;
  return true;
}

void CliApplication::Show(const std::string& message) {
  ShowWithNotes(message);
  reported_ = true;
}

void CliApplication::ShowWithNotes(const std::string& message) {
  err_ << message << '\n';
  // Before Open there is no drive table to explain the message with.
  if (opened_)
    for (const std::string& note : PlaceNotes(message, session_.Files(), session_.Backup().control))
      err_ << "  " << note << '\n';
  err_.flush();
}

bool CliApplication::FlushPendingMessage() {
  // Callers treat a true answer as a message shown, and so as a failure.
  return session_.TakePendingMessage([this](const std::string& text) { Show(text); });
}

int CliApplication::Run(int argc, const char* const* argv) {
  // argv[0] is skipped, and with argc 0 the list is empty.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto parsed = ParseArguments(args);
  if (!parsed) return kExitMisuse;
  // --help wins over --version, and both end before any session opens.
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
  // A restore never changes the saved choices.
  setup.readOnly = parsed->dryRun || parsed->check || parsed->restore;
  setup.commandTextReplacesSavedChoices = true;
  run_.SetListNames(parsed->listPaths);
  session_.Controller().MassDelete().SetAllowed(parsed->allowMassDelete);
  session_.Preview().SetMassDeleteAllowed(parsed->allowMassDelete);
  std::string why;
  if (!parsed->common.PlaceSession(setup, &why)) return Misuse(why);
  if (!session_.Open(setup, &why)) {
    err_ << "vellory2-cli: " << why << '\n';
    // No run could start: a count of 1 would read as one file copied.
    return parsed->exitCount ? Vellory2Session::kFailedRunStatus : kExitReported;
  }
  // From here on, ShowWithNotes adds place notes.
  opened_ = true;

  if (parsed->listDrives) {
    const DriveTable& table = session_.Files().Drives();
    const bool given = parsed->common.drives.has_value();
    PrintDriveList(out_, err_, session_.Backup().drives, table, given ? "--drives" : "VELLORY2_DRIVES");
    // A drive table with any problem ends in kExitReported.
    return table.Problems().empty() ? kExitOk : kExitReported;
  }

  // A message left from before is not this run's.
  session_.Errors().Discard();
  // reported_ counts only what this run shows from here on.
  reported_ = false;
  bool runFailed = false;
  int previewCount = 0;
  {
    // Ctrl+C cancels the run, also while EXECUTE waits for another run.
    const InterruptRequest interrupt;
    session_.StartUp(commandText);
    FlushPendingMessage();
    // --check may go with --dry-run. The preview then runs after the check, and the two failures
    // are combined with ||. With --check alone, no backup runs.
    if (parsed->check) runFailed = CheckControlFile();
    if (parsed->restore)
      runFailed = Restore(*parsed);
    else if (parsed->dryRun)
      runFailed = PreviewBackup(parsed->listPaths, previewCount) || runFailed;
    else if (!parsed->check)
      runFailed = RunBackup();
  }
  // ShutDown runs after the interrupt scope has closed, and any message it shows counts as
  // reported.
  session_.ShutDown([this](const std::string& text) { Show(text); });
  if (parsed->exitCount) {
    // A dry run returns the count from CountStatus. A real run returns the failed status or the
    // session's result code.
    if (parsed->dryRun) return previewCount;
    return runFailed ? Vellory2Session::kFailedRunStatus : session_.ResultExitCode();
  }
  return reported_ || runFailed ? kExitReported : kExitOk;
}

bool CliApplication::RunBackup() {
  switch (session_.TakeStartRequest()) {
    // No start request means there is nothing to do, which is not a failure.
    case Vellory2Session::StartRequest::kNone: return false;
    // A settings file or command text in error runs nothing, as at the window's start-up.
    case Vellory2Session::StartRequest::kRefuse: run_.Refuse(); return true;
    case Vellory2Session::StartRequest::kExecute: break;
  }
  const bool failed = !run_.Run();
  // A message left by the run is shown once it is over.
  FlushPendingMessage();
  return failed;
}

bool CliApplication::Restore(const Arguments& arguments) {
  // Settings or command words in error restore nothing.
  if (session_.TakeStartRequest() == Vellory2Session::StartRequest::kRefuse || FlushPendingMessage()) return true;
  BackupRestore::Choice choice;
  choice.paths = arguments.paths;
  // The time was already checked in TakeRestoreWords, so it parses here.
  if (arguments.at) choice.atUtc = ParseRestoreTime(*arguments.at);
  choice.toFolder = arguments.to.value_or(std::string());
  choice.replaceNewer = arguments.replaceNewer;
  BackupRestore restore(session_);
  CliRestore shown(out_, err_);
  const bool failed = shown.Run(restore, choice, arguments.dryRun, arguments.listPaths);
  return FlushPendingMessage() || failed;
}

bool CliApplication::CheckControlFile() {
  const BackupControl& backup = session_.Backup();
  const ControlFile& control = backup.control;
  // A file FILE= refused is the one to explain.
  const std::string path =
      backup.commands.RequestedControlFile().empty() ? control.Path() : backup.commands.RequestedControlFile();
  // With neither a loaded control file nor a FILE= request, there is nothing to check.
  if (path.empty()) {
    err_ << "vellory2-cli: --check needs a control file, e.g. --check FILE=C:\\mine.ini\n";
    return true;
  }
  // A load that yields 0 counts as failed, and the pending message is shown.
  if (session_.ControlEditing().LoadLines(path) == 0) {
    FlushPendingMessage();
    return true;
  }
  const BackupSettings& settings = backup.settings;
  std::string letters;
  // For '*', the drives are listed first so that MultipleBackupLetters has them. A blank backup
  // letter leaves letters empty, which prints as "none".
  if (settings.backup == '*') {
    session_.Choices().ListDrives();
    letters = backup.drives.MultipleBackupLetters();
  } else if (settings.backup != ' ') {
    letters = std::string(1, ToUpperAscii(settings.backup));
  }
  const ControlCheck check = CheckControlLines(session_.Errors(), control.Lines(), session_.Files(), settings, letters);
  const auto host = session_.Files().ToHost(path);
  out_ << "Control file " << path << " (" << host.value_or("no drive") << "), Source " << ToUpperAscii(settings.source)
       << ", Backup " << (letters.empty() ? std::string("none") : letters) << '\n';
  for (const CheckedLine& line : check.lines)
    out_ << "Line " << line.number << ": " << line.text << "\n  " << line.verdict << '\n';
  for (const CheckFinding& finding : check.findings) out_ << finding.text << '\n';
  out_ << (check.Clean() ? "Nothing looks wrong" : "Some lines may not do what they say: see above") << '\n';
  out_.flush();
  FlushPendingMessage();
  // The verdict line and the result both follow check.Clean(), so any finding fails --check.
  return !check.Clean();
}

bool CliApplication::PreviewBackup(bool listPaths, int& exitCount) {
  DryRun& preview = session_.Preview();
  // Engine messages now go through Show, which sets reported_, so any of them fails the dry run.
  session_.ShowEngineMessagesAsTheyCome([this](const std::string& message) { Show(message); });
  CliDryRun shown(out_, listPaths, ConsoleUserInterface::StdinAndStderrAreTerminals());
  out_ << "Dry run: nothing is made, cleaned, copied or deleted, and the settings file stays as it is\n";
  // Without EXECUTE in the command text the dry run shows what it would do.
  const Vellory2Session::StartRequest request = session_.TakeStartRequest();
  // A refused start builds and walks nothing.
  bool success = request != Vellory2Session::StartRequest::kRefuse;
  // Only a kNone request builds the preview here, and a nonzero Build result fails it.
  if (success && request == Vellory2Session::StartRequest::kNone) success = preview.Build() == 0;
  success = success && preview.Walk(shown);
  // A message shown on the way fails the run, as it would fail the real one.
  success = !FlushPendingMessage() && success && !reported_;
  shown.Finish(preview, success);
  // A question left unanswered in the listing also fails the dry run.
  const bool failed = !success || shown.Unanswered();
  // The count comes from the preview's totals, and CountStatus takes the failure into account.
  exitCount = Vellory2Session::CountStatus(preview.Totals().ResultSum(), failed);
  return failed;
}

}  // namespace v2
