#pragma once
// A window on a temporary program directory and drive table (C and E, with
// a control file on C), a clock that stands still, and boxes answered
// without being shown (each one recorded).

#include <memory>
#include <string>
#include <vector>

#include "frontend/qt_user_interface.h"
#include "platform/clock.h"
#include "session/vellory2_session.h"
#include "shell/main_window.h"
#include "support/temp_dir.h"

namespace v2::test {

// How long a test waits at most for what the event loop is to bring: only
// a hang takes this long, however slow the machine.
inline constexpr int kHangLimitMs = 120000;

class GuiFixture {
 public:
  // The control file C:\ctl\mine.ini (its source directory C:\Data exists).
  static constexpr const char* kControlFile = "C:\\ctl\\mine.ini";

  GuiFixture();
  ~GuiFixture();

  // The drive table of `letters` ("CE"), each on its folder ("c", "e") in `dir`.
  std::string DriveMap(const std::string& letters) const;
  // The drives change to those of `letters` (their folders must exist).
  void UseDrives(const std::string& letters);
  // Writes a file in the program directory (the settings file, a position file).
  void WriteHomeFile(const std::string& name, const std::string& text) const;
  std::string ReadHomeFile(const std::string& name) const;
  bool HomeFileExists(const std::string& name) const;
  // Pre-reads the positions, creates the window and shows it. The executable
  // path defaults to "<bin>/vellory2".
  MainWindow& Start(const std::string& commandText, const std::string& executable = {});
  // Boxes asked whose text contains `part`.
  int AskedContaining(const std::string& part) const;

  TempDir dir;
  std::string home;
  FixedClock clock;
  QtUserInterface ui;
  std::unique_ptr<Vellory2Session> session;
  std::vector<QtUserInterface::Question> asked;
  std::unique_ptr<MainWindow> window;
};

}  // namespace v2::test
