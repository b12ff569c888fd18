#include "cli/quillon2_application.h"

#include <memory>

#include "cli/console_user_interface.h"
#include "engine/action_selection.h"
#include "engine/argument_table.h"
#include "engine/engine_usage.h"
#include "engine/exclude_list_file.h"
#include "engine/file_action_step.h"
#include "engine/listing_format.h"
#include "engine/run_options.h"
#include "engine/win32_quillon.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/program_directory.h"
#include "platform/text.h"
#include "platform/win32_files.h"
#include "services/build_info.h"
#include "services/program_info.h"
#include "services/user_interface.h"
#include "services/win32_error.h"
#include "settings/position_preread.h"
#include "settings/win32_date_time.h"
#include "settings/win32_options.h"
#include "tagged/tracking_file.h"
#include "tagged/win32_tagged_file.h"

namespace v2 {

namespace {

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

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

void Quillon2Application::Line(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
}

void Quillon2Application::WriteListing(const Win32Quillon& engine) {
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
  std::vector<std::string> tokens;
  std::string drivesMap, home;
  bool haveDrives = false, haveHome = false;
  std::size_t i = 1;
  for (; i < argv.size(); ++i) {
    if (argv[i] == "--drives" && i + 1 < argv.size()) {
      drivesMap = argv[++i];
      haveDrives = true;
    } else if (argv[i] == "--home" && i + 1 < argv.size()) {
      home = argv[++i];
      haveHome = true;
    } else if (argv[i] == "--help" || argv[i] == "-h") {
      std::fputs(HelpText().c_str(), out_);
      return 0;
    } else if (argv[i] == "--version") {
      std::fputs(VersionText("quillon2").c_str(), out_);
      return 0;
    } else {
      break;
    }
  }
  for (; i < argv.size(); ++i) tokens.push_back(argv[i]);

  // The drive map file and the settings file live there.
  std::string programDir = home;
  if (!haveHome)
    if (auto dir = ProgramDirectory::FromProcess({})) programDir = dir->HostPath();
  DriveTable drives;
  if (haveDrives) {
    std::string error;
    auto parsed = DriveTable::Parse(drivesMap, &error);
    if (!parsed) {
      std::fprintf(err_, "quillon2: --drives: %s\n", error.c_str());
      return 16;
    }
    drives = std::move(*parsed);
  } else {
    if (const std::string error = DriveTable::EnvironmentError(programDir); !error.empty()) {
      std::fprintf(err_, "quillon2: %s\n", error.c_str());
      return 16;
    }
    drives = DriveTable::FromEnvironment(programDir);
  }

  Win32Files files(std::move(drives));
  SystemClock clock;
  InterruptRequest interrupt;
  ConsoleUserInterface ui(in_, err_, interactive_, progress_, clock);
  Win32DateTime dateTime;
  TrackingFile tracking(clock, dateTime);
  Win32TaggedFile tagged(files, tracking);
  ExcludeListFileReader listReader(tagged);

  Win32Quillon engine(files, ui, clock);
  engine.SetProgramName(kProductName, BaseName(argv.empty() ? std::string("quillon2") : argv[0]));
  engine.SetPreset(EnvironmentValue(PresetVariableName(kProductName)));
  // Sorted as the window sorts, by the sort order its settings file keeps.
  Win32Options settings;
  if (!programDir.empty()) PreReadSection(settings, programDir + "/" + kSettingsFileName);
  if (!settings.SortOrder().empty()) engine.SetSortOrder(settings.SortOrder());
  engine.SetExcludeListReader(&listReader);
  engine.SetMessageSink([this](const std::string& message) { std::fprintf(err_, "%s\n", message.c_str()); });

  ArgumentTable args;
  args.entries.push_back(argv.empty() ? std::string("quillon2") : argv[0]);
  for (std::string& token : tokens) args.entries.push_back(std::move(token));

  const int code = engine.Run(args);
  if (Win32Error::Pending()) {
    std::fprintf(err_, "%s\n", Win32Error::Text().c_str());
    Win32Error::Discard();
  }
  if (engine.Options().helpRequested) {
    std::fputs(HelpText().c_str(), out_);
    // Help lists nothing, which is no failure; a failing option still is.
    return code == 1 ? 0 : code & 0xFF;
  }
  if (engine.Options().versionOnly) std::fputs(VersionText("quillon2").c_str(), out_);
  WriteListing(engine);
  std::fflush(out_);
  return RunAction(engine, ui, code) & 0xFF;
}

std::string Quillon2Application::ConfirmationText(const Win32Quillon& engine) {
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

int Quillon2Application::RunAction(Win32Quillon& engine, UserInterface& ui, int code) {
  if (code == kEngineCancelled || PendingAction(engine.Options(), engine.Counters(), false) == FileAction::kNone)
    return code;
  const bool ask = engine.Options().confirm != 0 && engine.Counters().AnythingListed();
  if (ask && ui.Ask(ConfirmationText(engine), "Quillon2", MessageButtons::YesNo, MessageIcon::Question) !=
                 MessageResult::Yes) {
    std::fprintf(err_, "CANCELLED: %s\n", engine.Command().c_str());
    return kEngineCancelled;
  }
  code = engine.ActionStep();
  if (Win32Error::Pending()) {
    std::fprintf(err_, "%s\n", Win32Error::Text().c_str());
    Win32Error::Discard();
  }
  if (!engine.CountsLine().empty()) Line(engine.CountsLine());
  Line(engine.DriveTimeLine());
  std::fflush(out_);
  return code;
}

}  // namespace v2
