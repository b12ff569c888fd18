#include "shell/vellory2_entry.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyleFactory>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/qt_user_interface.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/program_directory.h"
#include "services/build_info.h"
#include "services/program_info.h"
#include "session/front_end_arguments.h"
#include "session/vellory2_session.h"
#include "settings/position_preread.h"
#include "shell/icons.h"
#include "shell/main_window.h"
#include "shell/qt_internet_probe.h"

namespace v2 {

namespace {

void Refuse(const std::string& why) { QMessageBox::critical(nullptr, kProductName, QString::fromStdString(why)); }

constexpr const char* kUsage =
    "Usage: vellory2 [--home DIR] [--drives MAP] [--] [COMMAND WORD ...]\n"
    "Opens the Vellory2 window. The command words are those of vellory2-cli\n"
    "(vellory2-cli --help lists them), applied after Vellory2.ini is read.\n"
    "  --home DIR         program directory (Vellory2.ini, vellory2_log.csv)\n"
    "  --drives MAP       drive table, e.g. \"C=/srv/data;E=/mnt/backup\"\n"
    "  --help, --version  show this text, or the version and build\n"
    "More: man vellory2\n";

// --help and --version among the leading options: answered on stdout before
// any window is opened, so they work without a display.
std::optional<std::string> ConsoleAnswer(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--" || arg.size() < 2 || arg[0] != '-') break;
    if (arg == "--help" || arg == "-h") return kUsage;
    if (arg == "--version") return VersionText("vellory2");
    if (arg == "--home" || arg == "--drives") ++i;
  }
  return std::nullopt;
}

// Exit status when no window can open (Qt's own abort would be 134).
constexpr int kNoDisplayStatus = 2;

// An argument as a POSIX shell reads it back, for a line to copy.
std::string ShellQuoted(std::string_view arg) {
  const bool plain = !arg.empty() && std::all_of(arg.begin(), arg.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("_./:=@%+,-").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(arg);
  std::string quoted = "'";
  for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Without a display Qt aborts with a message about reinstalling; say what
// is wrong instead, and how the same backup runs without a window.
bool DisplayNamed(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-platform" || arg.starts_with("-platform=")) return true;
  }
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    if (const auto value = EnvironmentValue(name); value && !value->empty()) return true;
  return false;
}

std::string NoDisplayText(int argc, char** argv) {
  std::string same = "vellory2-cli";
  for (int i = 1; i < argc; ++i) same += " " + ShellQuoted(argv[i]);
  return "vellory2: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open.\n"
         "The same backup runs without a window:\n  " +
         same + "\n(vellory2-cli --help lists its options.)\n";
}

}  // namespace

int Vellory2Main(int argc, char** argv) {
  if (const auto answer = ConsoleAnswer(argc, argv)) {
    std::fwrite(answer->data(), 1, answer->size(), stdout);
    return 0;
  }
  if (!DisplayNamed(argc, argv)) {
    const std::string text = NoDisplayText(argc, argv);
    std::fwrite(text.data(), 1, text.size(), stderr);
    return kNoDisplayStatus;
  }
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName(kProductName);
  QApplication::setDesktopFileName("vellory2");
  if (QStyleFactory::keys().contains("Fusion")) QApplication::setStyle("Fusion");
  QApplication::setWindowIcon(icons::Program());

  // "--home DIR" and "--drives MAP", then one command text, as vellory2-cli takes them.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string why;
  const auto parsed = FrontEndArguments::Parse(args, nullptr, &why);
  Vellory2Session::Setup setup;
  if (!parsed || !parsed->PlaceSession(setup, &why)) {
    Refuse(why + "\n\nUsage: vellory2 [--home DIR] [--drives MAP] [--] [COMMAND TEXT ...]");
    return 0;
  }

  QtUserInterface ui;
  SystemClock clock;
  Vellory2Session session(ui, clock);
  if (!session.Open(setup, &why)) {
    Refuse(why);
    return 0;
  }
  const std::string executable = ExecutablePath();
  PreReadPositions(session.DisplaySize(), PositionFileFor(session.ProgramDirectoryPath(), executable));

  QtInternetProbe probe;
  session.Monitoring().SetInternetProbe(&probe);
  MainWindow window(session, ui, {parsed->commandText, executable});
  QObject::connect(&window, &MainWindow::Finished, &app, [](int code) { QCoreApplication::exit(code); });
  window.Create();
  window.show();
  const int code = QApplication::exec();
  session.Monitoring().SetInternetProbe(nullptr);  // the probe goes before the session
  return code;
}

}  // namespace v2
