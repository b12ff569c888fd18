#include "shell/vellory2_entry.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyleFactory>

#include <string>

#include "platform/clock.h"
#include "platform/program_directory.h"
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

  // The arguments are one command text, as vellory2-cli takes them.
  std::string commandText;
  for (int i = 1; i < argc; ++i) {
    if (!commandText.empty()) commandText += ' ';
    commandText += argv[i];
  }

  QtUserInterface ui;
  SystemClock clock;
  Vellory2Session session(ui, clock);
  std::string why;
  if (!session.Open({}, &why)) {
    Refuse(why);
    return 0;
  }
  const std::string executable = ExecutablePath();
  PreReadPositions(session.DisplaySize(), PositionFileFor(session.ProgramDirectoryPath(), executable));

  Win32Vellory window(session, ui, {commandText, executable});
  QObject::connect(&window, &Win32Vellory::Finished, &app, [](int code) { QCoreApplication::exit(code); });
  window.Create();
  window.show();
  return QApplication::exec();
}

}  // namespace v2
