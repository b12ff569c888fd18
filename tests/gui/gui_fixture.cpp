/*
 * Builds a throwaway program setup for the GUI tests: a temporary directory holding a private home
 * folder, a runtime folder, drive folders "c" and "e" and a control file on C, plus a session
 * opened on that drive table. Every box the interface would show is recorded in `asked` and
 * answered as the headless interface would answer it. `Start` must come after construction; it
 * pre-reads the window positions and only then creates and shows the window. The destructor drops
 * the window before the other members go.
 */
#include "gui_fixture.h"

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/drive_table.h"
#include "settings/position_preread.h"

namespace v2::test {

GuiFixture::GuiFixture() {
  home = dir.MakeDir("home");
  const std::string run = dir.MakeDir("run");
  ::chmod(run.c_str(), 0700);
  dir.MakeDir("c/Data/Mail");
  dir.MakeDir("e/Data");
  dir.WriteFile("c/ctl/mine.ini",
                "[D.EXE]\r\n\"?:\\ctl\"\r\n\r\n[Header]\r\nNightly\r\n\r\n[Allowed Drives]\r\n"
                "ASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n"
                "[Total Mkdir Copy Delete]\r\n\"?:\\Data\"\r\n");
  ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  // Each question is stored before it is answered, so `AskedContaining` can count boxes even when
  // the headless answer stops the work.
  ui.SetAnswerer([this](const QtUserInterface::Question& question) {
    asked.push_back(question);
    return HeadlessUserInterface().Ask(question.text, question.title, question.buttons, question.icon);
  });
  session = std::make_unique<Vellory2Session>(ui, clock);
  Vellory2Session::Setup setup;
  setup.home = home;
  setup.drives = DriveTable::Parse(DriveMap("CE"));
  std::string why;
  // A fixture that cannot open its session is useless to every test, so the process stops rather
  // than running on a broken setup.
  if (!setup.drives || !session->Open(setup, &why)) std::abort();
}

GuiFixture::~GuiFixture() { window.reset(); }

std::string GuiFixture::DriveMap(const std::string& letters) const {
  std::string map;
  for (const char letter : letters) {
    // Drive letters are uppercase and folders lowercase: "CE" yields "C=<dir>/c;E=<dir>/e".
    const std::string root = dir.Path() + "/" + static_cast<char>(letter - 'A' + 'a');
    map += (map.empty() ? "" : ";") + std::string(1, letter) + "=" + root;
  }
  return map;
}

void GuiFixture::UseDrives(const std::string& letters) {
  session->Files() = DriveFiles(*DriveTable::Parse(DriveMap(letters)));
}

void GuiFixture::WriteHomeFile(const std::string& name, const std::string& text) const {
  dir.WriteFile("home/" + name, text);
}

std::string GuiFixture::ReadHomeFile(const std::string& name) const { return TempDir::ReadFile(home + "/" + name); }

bool GuiFixture::HomeFileExists(const std::string& name) const {
  struct stat info {};
  return ::stat((home + "/" + name).c_str(), &info) == 0;
}

MainWindow& GuiFixture::Start(const std::string& commandText, const std::string& executable) {
  const std::string exe = executable.empty() ? dir.Path() + "/bin/vellory2" : executable;
  // Positions are pre-read against this executable's position file before the window exists, so
  // the window can use them when it is created.
  PreReadPositions(session->DisplaySize(), PositionFileFor(home, exe));
  window = std::make_unique<MainWindow>(*session, ui, MainWindow::StartUp{commandText, exe});
  window->Create();
  window->show();
  return *window;
}

int GuiFixture::AskedContaining(const std::string& part) const {
  int n = 0;
  for (const auto& question : asked) n += question.text.find(part) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace v2::test
