#pragma once
// The main window: its creation in the program's start-up order, the
// commands of its menus, toolbars and accelerators, the timers, the instance
// placement, and closing (positions and settings written, the exit code).

#include <QBasicTimer>
#include <QMainWindow>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "settings/window_positions.h"
#include "shell/busy_status.h"
#include "shell/instance_slot.h"

namespace v2 {

enum class ControlFileMode;
enum class DriveMapMode;
class EngineFileView;
class MainDisplay;
class MainMenus;
struct DialogHooks;
class QtUserInterface;
class RunView;
class StatusBar;
class Vellory2Session;
class HelpViewer;
class WindowToolbars;
class WindowRun;
class WebSiteUpdate;
struct StatusContent;

// What File Open asks the open-file dialog for.
struct OpenFileRequest {
  std::string title;
  std::string filter;
  std::string defaultExtension;
  std::string offeredName;
  std::string folder;  // host folder of the file chosen last time, at first the control file's
};

class MainWindow : public QMainWindow {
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

  MainWindow(Vellory2Session& session, QtUserInterface& ui, StartUp startUp);
  ~MainWindow() override;

  // Window creation: menus, toolbars, status bar, then the settings file, the
  // command text, the timers and the start-up Execute or exit. Positions
  // must have been pre-read; call once, before showing the window.
  void Create();
  // One command by its id, from a menu, a toolbar, an accelerator or a test.
  void Command(int id);

  // Posts a command to the window through the event loop.
  void Post(int id);

  // Answers File Open's dialog instead of the user (tests): the host path
  // chosen, or nothing for Cancel.
  using FileChooser = std::function<std::optional<std::string>(const OpenFileRequest&)>;
  void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }

  // Set once the window is destroyed (positions and settings written).
  bool Destroyed() const { return destroyed_; }
  int ExitCode() const { return exitCode_; }
  bool InCreation() const { return inCreation_; }

  BusyStatus& Support() { return support_; }
  MainMenus& Menus() { return *menus_; }
  WindowToolbars& Toolbars() { return *toolbars_; }
  StatusBar& Status() { return *status_; }
  const InstanceSlot& Slot() const { return slot_; }
  const Fonts& WindowFonts() const { return fonts_; }
  HelpViewer& Help() { return *help_; }
  MainDisplay& Display() { return *display_; }
  RunView& View() { return *runView_; }
  WindowRun& Run() { return *run_; }
  WebSiteUpdate& Update() { return *update_; }

  // The timers' work, callable by tests.
  void PollDrivesAndStatus();
  void PollConnection();
  // A pause between the keys a reset types (many of them, some 25 s in
  // all): the window keeps painting and its clock going, shows that it is
  // busy and takes no input and no connection tick meanwhile.
  void PauseForKeys(int ms);
  // Takes the pending message the way the status bar does: logs it, and
  // with the status bar off shows it in an "Error" box.
  void RefreshStatus();

 signals:
  // The window was destroyed; the program ends with this exit code.
  void Finished(int exitCode);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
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
  void CreateDisplay();
  // The plan on the form, and the Save item that goes with it.
  void ShowPlan();
  void ShowRunView(bool running);
  void RunFinished();

  // The commands: one named handler each, found by id in a table built once.
  using CommandHandler = std::function<void(int id)>;
  void BuildCommandTable();
  void OpenFile();
  DialogHooks DialogPlace() const;
  // The control file may have changed (or another been chosen): the form follows.
  void ControlFileDialog(ControlFileMode mode);
  void SaveControlFile();
  void SelectDirectories();
  void EditAllowedDrives();
  void EditAllowedMultipleDrives();
  void MapDriveDialog(DriveMapMode mode);
  void SortOrderDialog();
  void InternetTestSetup();
  void ToggleStatusBar();
  void ToggleBeep();
  // Shrinks and moves the window into the screen's available area.
  void KeepOnScreen();
  // Options > Keep Versions: the VERSIONS= days.
  void KeepVersions();
  void ToggleAutoDisplay();
  void ToggleDisplayMode(int id);
  void ViewErrorLog();
  void ApplyPreset(int id);
  void About();
  void WebSite();
  void ExecuteRun();
  void CancelRun();
  void DriveSelectorChanged(int id);
  void ActionSelectorChanged(int id);
  void ChooseDrive(int id);
  void ShowHelpTopic(const char* topic);

  Vellory2Session& session_;
  QtUserInterface& ui_;
  StartUp startUp_;
  BusyStatus support_;
  Fonts fonts_;
  MainMenus* menus_ = nullptr;
  WindowToolbars* toolbars_ = nullptr;
  StatusBar* status_ = nullptr;
  HelpViewer* help_ = nullptr;
  QWidget* form_ = nullptr;
  MainDisplay* display_ = nullptr;
  std::unique_ptr<RunView> runView_;
  EngineFileView* fileView_ = nullptr;  // the run view, for what only it does
  std::unique_ptr<WindowRun> run_;
  FileChooser fileChooser_;
  std::string lastOpenFolder_;
  std::vector<pid_t> viewers_;  // started viewers, reaped by the status timer
  InstanceSlot slot_;
  std::string programInformation_;
  QBasicTimer statusTimer_;
  QBasicTimer connectionTimer_;
  unsigned drivesMask_ = 0;
  bool inCreation_ = false;
  bool closing_ = false;
  bool destroyed_ = false;
  bool pausingForKeys_ = false;  // inside PauseForKeys
  bool busyForKeys_ = false;     // the busy state PauseForKeys began, until the keys are typed
  int exitCode_ = 0;
  // The update check and its thread; the close request waits for it.
  std::unique_ptr<WebSiteUpdate> update_;
  std::unordered_map<int, CommandHandler> commands_;
};

}  // namespace v2
