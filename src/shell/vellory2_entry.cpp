#include "shell/vellory2_entry.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyleFactory>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/program_directory.h"
#include "session/front_end_arguments.h"
#include "session/vellory2_session.h"
#include "settings/position_preread.h"
#include "shell/icons.h"
#include "shell/qt_user_interface.h"
#include "shell/win32_vellory.h"

namespace v2 {

namespace {

void Refuse(const std::string& why) { QMessageBox::critical(nullptr, "Vellory2", QString::fromStdString(why)); }

}  // namespace

int Vellory2Main(int argc, char** argv) {
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName("Vellory2");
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

  Win32Vellory window(session, ui, {parsed->commandText, executable});
  QObject::connect(&window, &Win32Vellory::Finished, &app, [](int code) { QCoreApplication::exit(code); });
  window.Create();
  window.show();
  return QApplication::exec();
}

}  // namespace v2
