#include "gui_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "services/win32_error.h"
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
  ::setenv("VELLORY2_HOME", home.c_str(), 1);
  ::setenv("VELLORY2_DRIVES", ("C=" + dir.Path() + "/c;E=" + dir.Path() + "/e").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  Win32Error::Discard();
  ui.SetAnswerer([this](const QtUserInterface::Question& question) {
    asked.push_back(question);
    return HeadlessUserInterface().Ask(question.text, question.title, question.buttons, question.icon);
  });
  core = std::make_unique<ShellCore>(ui, clock);
  std::string why;
  if (!core->Locate(&why)) std::abort();
}

GuiFixture::~GuiFixture() {
  window.reset();
  Win32Error::Discard();
}

void GuiFixture::WriteHomeFile(const std::string& name, const std::string& text) const {
  dir.WriteFile("home/" + name, text);
}

std::string GuiFixture::ReadHomeFile(const std::string& name) const { return TempDir::ReadFile(home + "/" + name); }

bool GuiFixture::HomeFileExists(const std::string& name) const {
  struct stat info {};
  return ::stat((home + "/" + name).c_str(), &info) == 0;
}

Win32Vellory& GuiFixture::Start(const std::string& commandText, const std::string& executable) {
  const std::string exe = executable.empty() ? dir.Path() + "/bin/vellory2" : executable;
  PreReadPositions(core->DisplaySize(), core->PositionFile(exe));
  window = std::make_unique<Win32Vellory>(*core, ui, Win32Vellory::StartUp{commandText, exe});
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
