/*
 * Runs the directory engine as a command-line program. Run takes --help, -h and --version for
 * itself, places the engine host in the program directory with an optional drive table, and
 * applies the environment preset and the sort order pre-read from the settings file. It then
 * passes the remaining words to the engine as one argument table. After the engine run, pending
 * reporter text goes to stderr and the listing to stdout; RunAction then performs any pending file
 * operation, asking first when confirmation is on and something was listed. Front-end refusals
 * exit with 16, and engine codes are cut to their low 8 bits.
 */
#include "cli/quillon2_application.h"

#include <memory>

#include "cli/console_user_interface.h"
#include "engine/action_selection.h"
#include "engine/argument_table.h"
#include "engine/directory_engine.h"
#include "engine/engine_usage.h"
#include "engine/file_action_step.h"
#include "engine/listing_format.h"
#include "engine/run_options.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/text.h"
#include "services/build_info.h"
#include "services/program_info.h"
#include "services/reporter.h"
#include "services/user_interface.h"
#include "session/engine_host.h"
#include "session/front_end_arguments.h"
#include "settings/position_preread.h"
#include "settings/view_options.h"

namespace v2 {

namespace {

// Keeps what follows the last '/', so "/usr/local/bin/quillon2" gives "quillon2"; a path with no
// slash comes back whole, and backslashes are not treated as separators.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Printed both for the front end's own --help and when the engine itself reports helpRequested, so
// the engine usage is always embedded between the fixed usage lines and the notes on paths and
// exit status.
std::string Quillon2Application::HelpText() {
  std::string text =
      "Quillon2 - list, total, compare, copy, move, delete and change attributes\n"
      "\n"
      "usage: quillon2 [--home DIR] [--drives MAP] [path ...] [reference] [/options]\n"
      "       quillon2 --help | /? | --version | /VER\n"
      "\n";
  text += EngineUsageText();
  text +=
      "\n"
      "Paths on Linux carry a drive letter: C:\\home\\me is /home/me while C is \"/\"\n"
      "(/home/me itself would be options). A path without a letter is relative\n"
      "to the current directory. Quote backslashes: quillon2 'C:\\Data' 'E:\\Data' /s\n"
      "  --drives MAP  drive table, e.g. \"C=/srv/data;E=/mnt/backup\" (VELLORY2_DRIVES)\n"
      "  --home DIR    program directory (drive map file, tracking file)\n"
      "File operations ask y/N on the terminal, act at once with /-K and do nothing\n"
      "with no terminal to ask. Ctrl+C cancels. Exit status: the return code's low\n"
      "8 bits (170 for /VER, 255 cancelled). More: man quillon2\n";
  return text;
}

// Writes the bytes as they are instead of going through a format string, so a '%' in a path or
// file name is printed literally.
void Quillon2Application::Line(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
}

// Order of output: settings lines, listed items, the reference side (only for copy or reference
// compare), exclude specs (only when displayExcludes is set and there are some), the counts line
// when it is not empty, and always the drive time line. Reference headers use the engine's header
// text, while reference entries are formatted by a ListingFormat built from the current options
// against the directory of their own item.
void Quillon2Application::WriteListing(const DirectoryEngine& engine) {
  for (const std::string& line : engine.SettingsList()) Line(line);
  const EngineItemList& items = engine.Items();
  for (const EngineItem& item : items.Items()) Line(engine.ListingLine(item));
  const EngineOptions& options = engine.Options();
  if (options.copy || options.referenceCompare) {
    const EngineItemList& reference = engine.ReferenceItems();
    const ListingFormat format(options);
    for (const EngineItem& item : reference.Items())
      Line(item.IsHeader() ? engine.ReferenceHeader(item)
                           : format.Line(item.entry, reference.DirectoryOf(item).directory));
  }
  if (options.displayExcludes && !options.excludes.Empty()) {
    Line(engine.ExcludeHeader());
    for (const std::string& spec : options.excludes.Specs()) Line(spec);
  }
  if (!engine.CountsLine().empty()) Line(engine.CountsLine());
  Line(engine.DriveTimeLine());
}

int Quillon2Application::Run(const std::vector<std::string>& argv) {
  enum class Asked { kRun, kHelp, kVersion } asked = Asked::kRun;
  // Only the first of --help, -h or --version decides the answer; later ones are still consumed so
  // they never reach the engine, thus "--version --help" prints the version. Returning false
  // leaves the word to the engine.
  const auto own = [&asked](const std::string& arg) {
    const Asked word = arg == "--help" || arg == "-h" ? Asked::kHelp
                       : arg == "--version"           ? Asked::kVersion
                                                      : Asked::kRun;
    if (word == Asked::kRun) return false;
    if (asked == Asked::kRun) asked = word;  // the first one answers
    return true;
  };
  // Every refusal by the front end prints "quillon2: " and the reason to stderr and gives exit
  // status 16.
  const auto refuse = [this](const std::string& why) {
    std::fprintf(err_, "quillon2: %s\n", why.c_str());
    return 16;
  };
  std::string why;
  // argv[0] is the program path and is not an engine token; an empty argv gives no arguments
  // instead of an out-of-range start.
  const std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  // An engine word may begin with a dash (a path): it starts the tokens.
  const auto parsed = FrontEndArguments::Parse(args, own, &why, true);
  if (!parsed) return refuse(why);
  // Help and version are answered before the host is located, so they work without a program
  // directory or a valid drive map.
  if (asked == Asked::kHelp) {
    std::fputs(HelpText().c_str(), out_);
    return 0;
  }
  if (asked == Asked::kVersion) {
    std::fputs(VersionText("quillon2").c_str(), out_);
    return 0;
  }
  // The drive map file and the settings file live in the program directory.
  EngineHost::Placement where{parsed->home, std::nullopt, true};
  // The drive table is parsed only when --drives was given; a parse failure is refused with a
  // "--drives: " prefix, a success replaces the empty table in the placement.
  if (parsed->drives && !(where.drives = DriveTable::Parse(*parsed->drives, &why))) return refuse("--drives: " + why);
  SystemClock clock;
  InterruptRequest interrupt;
  // Declared before the host so they are constructed before it and destroyed after it.
  ConsoleUserInterface ui(in_, err_, interactive_, progress_, clock);
  EngineHost host(reporter_, ui, clock);
  if (!host.Locate(where, &why)) return refuse(why);

  DirectoryEngine& engine = host.Engine();
  host.SetProgramName(BaseName(argv.empty() ? std::string("quillon2") : argv[0]));
  engine.SetPreset(EnvironmentValue(PresetVariableName(kProductName)));
  // Sorted as the window sorts, by the sort order its settings file keeps.
  ViewOptions settings;
  // An empty settings path skips the pre-read, and an empty sort order leaves the engine's own
  // order untouched.
  if (const std::string path = host.SettingsPath(); !path.empty()) PreReadSection(settings, path);
  if (!settings.SortOrder().empty()) engine.SetSortOrder(settings.SortOrder());
  // Engine messages go straight to stderr, one per line, while the listing stays on stdout.
  engine.SetMessageSink([this](const std::string& message) { std::fprintf(err_, "%s\n", message.c_str()); });

  ArgumentTable table;
  // Entry zero is the program path, as on a command line, followed by the words the front end left
  // for the engine.
  table.entries.push_back(argv.empty() ? std::string("quillon2") : argv[0]);
  for (const std::string& word : parsed->words) table.entries.push_back(word);

  const int code = engine.Run(table);
  // Pending reporter text is printed and discarded here so it is not printed a second time after
  // the action step.
  if (reporter_.Pending()) {
    std::fprintf(err_, "%s\n", reporter_.Text().c_str());
    reporter_.Discard();
  }
  if (engine.Options().helpRequested) {
    std::fputs(HelpText().c_str(), out_);
    // Help lists nothing, which is no failure; a failing option still is.
    return code == kEngineNothingFound ? 0 : code & 0xFF;
  }
  // The version line does not end the run: the listing and any pending action still follow.
  if (engine.Options().versionOnly) std::fputs(VersionText("quillon2").c_str(), out_);
  WriteListing(engine);
  std::fflush(out_);
  // Only the low 8 bits of the engine code become the exit status, so a code of 256 would exit 0.
  return RunAction(engine, ui, code) & 0xFF;
}

// The action is chosen from the options, the counters and the cancelled flag, and the counts come
// from the listed items. Singular forms are used only for exactly one: 1 file and 2 directories
// give "1 file (... bytes) and 2 directories?". The destination is appended only for copy or move
// when there is a reference root.
std::string Quillon2Application::ConfirmationText(const DirectoryEngine& engine) {
  const EngineOptions& o = engine.Options();
  const FileAction action = PendingAction(o, engine.Counters(), engine.Cancelled());
  const ActionSelection selection = SelectionFor(engine.Items(), action);
  const std::uint64_t files = selection.files, directories = selection.directories;
  std::string text = Format("%s %s file%s (%s bytes) and %s director%s", ActionVerb(action),
                            GroupedNumber(files).c_str(), files == 1 ? "" : "s", GroupedNumber(selection.bytes).c_str(),
                            GroupedNumber(directories).c_str(), directories == 1 ? "y" : "ies");
  if ((action == FileAction::kCopy || action == FileAction::kMove) && engine.ReferenceRoot())
    text += " to " + engine.ReferenceRoot()->directory;
  return text + "?";
}

int Quillon2Application::RunAction(DirectoryEngine& engine, UserInterface& ui, int code) {
  // A cancelled engine run or no pending action returns the code unchanged; the action is checked
  // here as if not cancelled.
  if (code == kEngineCancelled || PendingAction(engine.Options(), engine.Counters(), false) == FileAction::kNone)
    return code;
  // The question is asked only when confirmation is on and something was listed; otherwise the
  // action runs at once. Any answer but Yes, including the unattended answer, prints CANCELLED
  // with the engine command and returns kEngineCancelled.
  const bool ask = engine.Options().confirm != 0 && engine.Counters().AnythingListed();
  if (ask && ui.Ask(ConfirmationText(engine), "Quillon2", MessageButtons::YesNo, MessageIcon::Question) !=
                 MessageResult::Yes) {
    std::fprintf(err_, "CANCELLED: %s\n", engine.Command().c_str());
    return kEngineCancelled;
  }
  // The action step replaces the listing run's code, and the counts and drive time lines are
  // written again so that they show the action's totals.
  code = engine.ActionStep();
  if (reporter_.Pending()) {
    std::fprintf(err_, "%s\n", reporter_.Text().c_str());
    reporter_.Discard();
  }
  for (const std::string& warning : reporter_.TakeWarnings()) std::fprintf(err_, "%s\n", warning.c_str());
  if (!engine.CountsLine().empty()) Line(engine.CountsLine());
  Line(engine.DriveTimeLine());
  std::fflush(out_);
  return code;
}

}  // namespace v2
