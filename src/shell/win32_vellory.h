#pragma once
// The main window: its creation in the program's start-up order, the
// commands of its menus, toolbars and accelerators, the timers, the instance
// placement, and closing (positions and settings written, the exit code).

#include <QBasicTimer>
#include <QMainWindow>

#include <memory>
#include <string>

#include "settings/win32_display_size.h"
#include "shell/instance_slot.h"
#include "shell/win32_support.h"

namespace v2 {

class MainMenus;
class QtUserInterface;
class StatusBar;
class Vellory2Session;
class Win32Help;
class Win32Toolbars;
class WebSiteUpdate;
struct StatusContent;

class Win32Vellory : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kDefaultWidth = 700;
  static constexpr int kDefaultHeight = 550;
  static constexpr int kMinimumWidth = 555;
  static constexpr int kMinimumHeight = 455;
  static constexpr int kDefaultPlace = 75;  // from the instance offset, without a remembered place

  struct StartUp {
    std::string commandText;     // the arguments as one command text
    std::string executablePath;  // names the title and the instance slots
  };

  Win32Vellory(Vellory2Session& session, QtUserInterface& ui, StartUp startUp);
  ~Win32Vellory() override;

  // Window creation: menus, toolbars, status bar, then the settings file, the
  // command text, the timers and the start-up Execute or exit. Positions
  // must have been pre-read; call once, before showing the window.
  void Create();
  // One command by its id, from a menu, a toolbar, an accelerator or a test.
  void Command(int id);

  // Set once the window is destroyed (positions and settings written).
  bool Destroyed() const { return destroyed_; }
  int ExitCode() const { return exitCode_; }
  bool InCreation() const { return inCreation_; }

  Win32Support& Support() { return support_; }
  MainMenus& Menus() { return *menus_; }
  Win32Toolbars& Toolbars() { return *toolbars_; }
  StatusBar& Status() { return *status_; }
  const InstanceSlot& Slot() const { return slot_; }
  const Fonts& WindowFonts() const { return fonts_; }
  Win32Help& Help() { return *help_; }
  WebSiteUpdate& Update() { return *update_; }

  // The timers' work, callable by tests.
  void TimerZero();
  void TimerTwo();
  // Takes the pending message the way the status bar does: logs it, and
  // with the status bar off shows it in an "Error" box.
  void RefreshStatus();

 signals:
  // The window was destroyed; the program ends with this exit code.
  void Finished(int exitCode);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void CreateStatusBar();
  StatusContent ComposeStatus();
  void RefreshChecks();
  void RebuildDrives();
  void DrivesChanged();
  void ClaimSlotAndPlace();
  void PlaceFromPositions();
  void SetFrameRect(const WindowRect& rect);
  WindowRect FrameRect() const;
  void RememberMain();
  void DefaultPositions();
  void Destroy();
  void NotAvailable(int id);
  void ShowError(const std::string& text);
  unsigned PresentDrives();
  void ExecutePlaceholder();

  Vellory2Session& session_;
  QtUserInterface& ui_;
  StartUp startUp_;
  Win32Support support_;
  Fonts fonts_;
  MainMenus* menus_ = nullptr;
  Win32Toolbars* toolbars_ = nullptr;
  StatusBar* status_ = nullptr;
  Win32Help* help_ = nullptr;
  InstanceSlot slot_;
  std::string programInformation_;
  QBasicTimer timer0_;
  QBasicTimer timer2_;
  unsigned drivesMask_ = 0;
  bool inCreation_ = false;
  bool closing_ = false;
  bool destroyed_ = false;
  int exitCode_ = 0;
  // The update check and its thread; the close request waits for it.
  std::unique_ptr<WebSiteUpdate> update_;
};

}  // namespace v2
