/*
 * Runs the main window and ties the session's core objects to the menus, toolbars, status bar,
 * help viewer and update check; every command id goes through Command. The constructor only places
 * the window, and Create must follow it. Create builds fonts, menus and toolbars, installs the
 * busy hooks, runs the session's start-up and starts two one-second timers. Timer 0 steps the busy
 * dots, watches for drive changes and refreshes the status; timer 2 ticks the connection monitor.
 * closeEvent waits for the update check and refuses while busy; otherwise Destroy saves state and
 * emits Finished with the exit code.
 */
#include "shell/win32_vellory.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QShortcut>
#include <QThread>
#include <QTimerEvent>

#include "backup/backup_settings.h"
#include "dialogs/win32_help.h"
#include "monitor/connection_state.h"
#include "platform/process.h"
#include "platform/text.h"
#include "services/program_info.h"
#include "services/win32_error.h"
#include "session/help_document.h"
#include "session/vellory2_session.h"
#include "shell/command_ids.h"
#include "shell/help_topics.h"
#include "shell/icons.h"
#include "shell/main_menus.h"
#include "shell/program_texts.h"
#include "shell/qt_user_interface.h"
#include "shell/status_bar.h"
#include "shell/web_site_update.h"
#include "shell/win32_toolbars.h"

namespace v2 {

namespace {

// Both timers fire once a second.
constexpr int kTimerPeriodMs = 1000;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Commands that keep the pending message and the status text.
bool KeepsPendingMessage(int id) {
  // Engine display ids, id 0, Cancel, Continue, the header and control-file lines, the step ids
  // and the result-line range all keep the message.
  for (const int quiet : cmd::kEngineDisplayQuiet)
    if (id == quiet) return true;
  return id == 0 || id == cmd::kCancel || id == cmd::kContinue || id == cmd::kControlFileLine ||
         id == cmd::kHeaderLine || (id >= cmd::kStepList && id <= cmd::kStepNext) ||
         (id >= cmd::kResultLineFirst && id <= cmd::kResultLineLast);
}

// Commands ignored while work is under way.
bool BusyGuarded(int id) {
  // Command returns early on these ids, and on every drive letter from A to the star, while busy.
  switch (id) {
    case cmd::kOpen:
    case cmd::kSaveAs:
    case cmd::kSave:
    case cmd::kPrint:
    case cmd::kWebSite:
    case cmd::kInternetSetupButton:
    case cmd::kSelectDirectories:
    case cmd::kEditControlFile:
    case cmd::kAllowedDrives:
    case cmd::kAllowedMultipleDrives:
    case cmd::kSwap:
    case cmd::kExecute:
    case cmd::kContinue:
    case cmd::kSaveSettings: return true;
    default: return id >= cmd::kDriveA && id <= cmd::kDriveStar;
  }
}

}  // namespace

Win32Vellory::Win32Vellory(Vellory2Session& session, QtUserInterface& ui, StartUp startUp)
    : session_(session), ui_(ui), startUp_(std::move(startUp)), support_(session.Time()) {
  setObjectName("Vellory2");
  setWindowTitle(kProductName);
  setWindowIcon(icons::Program());
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  setCentralWidget(new QWidget(this));
  centralWidget()->setObjectName("display");
  // ui_ reaches the window and support_ through this; the destructor detaches it first.
  ui_.Attach(this, &support_);

  // Where the remembered place puts the window (entry 0), or the system's
  // place at the default size.
  const WindowRect& entry = session_.DisplaySize().Position(Win32DisplaySize::kMainWindow);
  // A top of 0 means no remembered place. An entry of {100, 80, 900, 680} moves the window to
  // (100, 80) and sizes it 800 by 600.
  if (entry.top == 0) {
    resize(kDefaultWidth, kDefaultHeight);
  } else {
    move(entry.left, entry.top);
    resize(static_cast<int>(entry.Width()), static_cast<int>(entry.Height()));
  }
}

Win32Vellory::~Win32Vellory() {
  ui_.Attach(nullptr, nullptr);
  // The check is aborted and joined while the window it updates still exists.
  update_.reset();
}

void Win32Vellory::Create() {
  inCreation_ = true;
  fonts_ = CreateFonts();
  programInformation_ = ProgramInformation();
  // Drives are listed before the menus so the drives popup can be built from them.
  session_.Backup().drives.ListDrives();

  const auto command = [this](int id) { Command(id); };
  // This callback relists the drives and rebuilds the popup, but not while busy.
  menus_ = new MainMenus(*this, command, [this] {
    if (support_.Busy()) return;
    session_.Backup().drives.ListDrives();
    menus_->RebuildDrivesPopup(session_.Backup().drives.Entries());
  });
  menus_->BuildMenus();
  // The baseline TimerZero compares with to notice drives coming and going.
  drivesMask_ = PresentDrives();

  toolbars_ = new Win32Toolbars(*this, command);
  toolbars_->CreateToolbars();
  toolbars_->FitToolbarBand(session_.Backup().drives.Entries());
  // Arranged once now and again after the session's start-up.
  toolbars_->ArrangeRebar(session_.DisplaySize());
  // While busy, the Busy menu is shown and the toolbars are disabled; each hook also repaints the
  // status bar.
  support_.SetHooks({[this](bool busy) { menus_->ShowBusyMenu(busy); },
                     [this](bool busy) { toolbars_->SetEnabled(!busy); },
                     [this] {
                       if (status_ != nullptr) status_->update();
                     }});

  // Accelerators: Alt+? and Alt+/ give About.
  for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_Question), QKeySequence(Qt::ALT | Qt::Key_Slash),
                                   QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Question)}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this] { Command(cmd::kAbout); });
  }

  // The help viewer takes the window's slot offset through a callback, so it follows later claims.
  help_ = new Win32Help({this, &session_.HelpHistory(), &session_.DisplaySize(), [this] { return slot_.Offset(); },
                         [this] { ui_.Beep(); }, fonts_.smallFixed, fonts_.serif,
                         Text(HelpDocument(programInformation_))},
                        this);

  CreateStatusBar();

  setWindowTitle(Text(WindowTitle(ExecutableBaseName(startUp_.executablePath))));
  support_.SetStatusText("Initializing");
  // Timer 0 runs during start-up so the dots and status keep updating; timer 2 starts only after
  // it.
  timer0_.start(kTimerPeriodMs, this);

  // ui_ processes messages before and after the session's start-up.
  ui_.PumpMessages(10);
  session_.StartUp(startUp_.commandText);
  timer2_.start(kTimerPeriodMs, this);
  ui_.PumpMessages(10);

  // There are three outcomes. A start request runs Execute. Exit-after-start with a good start-up
  // queues a close, which runs after Create returns. Otherwise the exit-after-start flag is
  // cleared.
  if (session_.TakeStartRequest() == Vellory2Session::StartRequest::kExecute) {
    Command(cmd::kExecute);
  } else if (session_.ExitAfterStart() && !session_.StartUpFailed()) {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  } else {
    session_.Processor().SetExitAfterStart(false);
  }
  // Checked after start-up, since the command text and settings may select the control file.
  if (!session_.Backup().control.Valid()) Win32Error::Report(0, "No Valid INI Control File Selected");

  toolbars_->ArrangeRebar(session_.DisplaySize());
  RebuildDrives();
  RefreshChecks();
  // Clears "Initializing" now that start-up is over.
  support_.SetStatusText("");  // start-up is over
  RefreshStatus();
  // Created once; a later Create leaves the running check alone.
  if (update_ == nullptr) {
    update_ = std::make_unique<WebSiteUpdate>(session_.ProgramDirectoryPath(), [this] {
      return WebSiteUpdate::Items{menus_->Action(cmd::kWebSite), toolbars_->Button(cmd::kWebSite)};
    });
    update_->Start();
  }
  inCreation_ = false;
  update();
}

void Win32Vellory::CreateStatusBar() {
  // A replaced bar is deleted later rather than at once.
  if (status_ != nullptr) status_->deleteLater();
  status_ = new StatusBar(this, fonts_.status, [this] { return ComposeStatus(); });
  setStatusBar(status_);
}

StatusContent Win32Vellory::ComposeStatus() {
  StatusContent c;
  // The left column is always filled; the right column is filled only when the status bar option
  // is on.
  c.left[0] = {{Text(support_.Texts().Displayed()), kStatusGreen}};

  const ConnectionState& connection = session_.Monitor().State();
  using S = ConnectionState;
  // With any of these bits set, LAN and Internet get separate colours. The LAN segment is green
  // when up or unknown; the Internet segment is green when up, testing or not tested. Otherwise
  // one red line is shown.
  if (connection.state & (S::kLanUp | S::kInternetUp | S::kTestRunning | S::kNotTested)) {
    const bool lan = connection.state & (S::kLanUp | S::kLanUnknown);
    const bool internet = connection.state & (S::kInternetUp | S::kTestRunning | S::kNotTested);
    c.left[1] = {
        {Text(Format("LAN: %s, ", connection.LanText().c_str())), lan ? kStatusGreen : kStatusRed},
        {Text(Format("Internet: %s", connection.InternetText().c_str())), internet ? kStatusGreen : kStatusRed}};
  } else {
    c.left[1] = {{Text(Format("LAN & Internet: %s", connection.LanText().c_str())), kStatusRed}};
  }

  Win32DateTime& clock = session_.DateTime();
  // The time is taken and formatted before Text() reads it.
  clock.TakeTime(session_.Time());
  clock.DateTimeText();
  c.left[2] = {{Text(clock.Text()), kStatusGreen}};

  if (!session_.Options().StatusBarShown()) return c;
  const RunController& run = session_.Controller();
  const ControlFile& control = session_.Backup().control;
  const QColor text = palette().color(QPalette::WindowText);
  // A run shows its progress line, counts and current item. Otherwise the result line shows, then
  // a pending error in red, or else the control file path.
  if (run.Running()) {
    c.right[0] = {{Text(ui_.ProgressLine(0)), text}};
    c.right[1] = {{Text(session_.Engine().CountsLine()), text}};
    if (run.Current() != nullptr && control.Valid())
      c.right[2] = {
          {Text(ProgressLine(run.Current(), run.SourceLetter(), run.BackupLetter(), run.ControlFilePath())), text}};
  } else {
    c.right[1] = {{Text(run.ResultLine()), text}};
    if (Win32Error::Pending())
      c.right[2] = {{Text(Win32Error::Text()), kStatusRed}};
    else if (control.Valid())
      c.right[2] = {{Text(Format("Control File: \"%s\"", control.Path().c_str())), text}};
  }
  return c;
}

void Win32Vellory::RefreshStatus() {
  // With the status bar shown, the pending message goes to the log; without it, the message
  // appears in an error dialog.
  if (session_.Options().StatusBarShown())
    session_.LogPendingMessage();
  else
    session_.TakePendingMessage([this](const std::string& text) { ShowError(text); });
  if (status_ != nullptr) status_->update();
}

void Win32Vellory::ShowError(const std::string& text) {
  ui_.Ask(text, "Error", MessageButtons::Ok, MessageIcon::Error);
}

unsigned Win32Vellory::PresentDrives() { return session_.Files().Drives().PresentMask(); }

// Collects every menu check state from the options, the clock format and the log mode.
void Win32Vellory::RefreshChecks() {
  const Win32Options& o = session_.Options();
  const int bits = o.DisplayModeBits();
  CheckStates s;
  s.statusBar = o.StatusBarShown();
  s.twelveHour = (session_.DateTime().FormatFlags() & Win32DateTime::kTwelveHour) != 0;
  s.beep = o.BeepOnInput();
  s.autoDisplay = o.AutoDisplayReference();
  s.colour = bits & Win32Options::kColor;
  s.bitmaps = bits & Win32Options::kBitmaps;
  s.checkboxes = bits & Win32Options::kCheckBoxes;
  s.hilighted = bits & Win32Options::kHilighted;
  s.errorLogging = session_.Log().LogMode() > 0;
  menus_->RefreshChecks(s);
}

void Win32Vellory::RebuildDrives() {
  const auto& entries = session_.Backup().drives.Entries();
  menus_->RebuildDrivesPopup(entries);
  toolbars_->FitToolbarBand(entries);
}

void Win32Vellory::DrivesChanged() {
  drivesMask_ = PresentDrives();
  session_.Backup().drives.ListDrives();
  // The bands are remembered before rearranging so the rebuilt toolbars keep the user's layout.
  toolbars_->RememberBands(session_.DisplaySize());
  toolbars_->ArrangeRebar(session_.DisplaySize());
  RebuildDrives();
}

// Runs each second: dots, then the drive check, then the status.
void Win32Vellory::TimerZero() {
  support_.StepDots();
  if (PresentDrives() != drivesMask_) DrivesChanged();
  RefreshStatus();
}

void Win32Vellory::TimerTwo() {
  // A monitor tick returning 0 clears the status text.
  if (session_.Monitor().MonitorTick(ConnectionMonitor::kTick) == 0) support_.SetStatusText("");
  toolbars_->ShowConnectionState(session_.Monitor().State().state);
}

void Win32Vellory::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer0_.timerId())
    TimerZero();
  else if (event->timerId() == timer2_.timerId())
    TimerTwo();
  else
    QMainWindow::timerEvent(event);
}

// ---- Placement -------------------------------------------------------------

WindowRect Win32Vellory::FrameRect() const {
  const QRect frame = frameGeometry();
  // Right and bottom are left + width and top + height, computed in 64 bits.
  return MakeRect(frame.left(), frame.top(), std::int64_t{frame.left()} + frame.width(),
                  std::int64_t{frame.top()} + frame.height());
}

void Win32Vellory::SetFrameRect(const WindowRect& rect) {
  // The frame's own size (title bar, borders) is not part of the client size.
  const QSize frame = frameGeometry().size() - size();
  const QSize client(static_cast<int>(rect.Width()) - frame.width(), static_cast<int>(rect.Height()) - frame.height());
  // Nothing is done when the window already has this place and size.
  if (QPoint(rect.left, rect.top) == frameGeometry().topLeft() && client == size()) return;
  move(rect.left, rect.top);
  resize(client);
}

void Win32Vellory::PlaceFromPositions() {
  // A maximised or minimised window keeps the place the system gave it.
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  // The owner is a zero-size rectangle at the slot offset, and the window starts at the default
  // size.
  const int offset = slot_.Offset();
  const WindowRect owner{offset, offset, offset, offset};
  const WindowRect window{0, 0, kDefaultWidth, kDefaultHeight};
  const WindowPlacement placed = session_.DisplaySize().PlaceWindow(owner, window, true, Win32DisplaySize::kMainWindow,
                                                                    kDefaultPlace, kDefaultPlace, offset);
  SetFrameRect(placed.rect);
}

void Win32Vellory::ClaimSlotAndPlace() {
  // Nothing is placed once Destroy has run.
  if (destroyed_) return;
  // The slot is claimed once, under the executable's base name.
  if (!slot_.Claimed()) slot_.Claim(ExecutableBaseName(startUp_.executablePath));
  PlaceFromPositions();
}

void Win32Vellory::RememberMain() {
  // Only a visible window in its normal state is remembered.
  if (!isVisible() || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  session_.DisplaySize().RememberWindow(FrameRect(), Win32DisplaySize::kMainWindow, slot_.Offset());
}

void Win32Vellory::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The first show claims the slot and places the window.
  if (!slot_.Claimed()) ClaimSlotAndPlace();
}

void Win32Vellory::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Each activation places the window again, claiming the slot if it is still unclaimed.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ClaimSlotAndPlace();
}

void Win32Vellory::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  RememberMain();
}

void Win32Vellory::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  RememberMain();
}

void Win32Vellory::DefaultPositions() {
  Win32DisplaySize& positions = session_.DisplaySize();
  positions.ClearPositions();
  PlaceFromPositions();
  // Fixed places for the help viewer and the Internet test setup after the table is cleared.
  positions.SetPosition(Win32DisplaySize::kHelpViewer, {775, 160, 1375, 625});
  positions.SetPosition(Win32DisplaySize::kInternetTestSetup, {775, 160, 0, 0});
  toolbars_->ResetBands(positions);
  help_->Place();
}

// ---- Closing ---------------------------------------------------------------

void Win32Vellory::closeEvent(QCloseEvent* event) {
  // After Destroy, a further close is simply accepted.
  if (destroyed_) {
    event->accept();
    return;
  }
  closing_ = true;
  if (update_ != nullptr) update_->Abort();
  // Waits in 20 ms steps, processing messages, until the check has stopped.
  while (update_ != nullptr && update_->Running()) {
    ui_.PumpMessages(20);
    QThread::msleep(20);
  }
  closing_ = false;
  // Any nonzero busy count refuses the close.
  if (support_.BusyCount() > 0) {
    // A run is under way: it is asked to stop; the user closes again later.
    ui_.RequestCancel();
    event->ignore();
    return;
  }
  Destroy();
  event->accept();
}

void Win32Vellory::Destroy() {
  // Positions are remembered while the window and toolbars still have their geometry.
  RememberMain();
  toolbars_->RememberBands(session_.DisplaySize());
  timer0_.stop();
  timer2_.stop();
  // What the status bar shows ends with the window (its row is written);
  // what shutting down reports is shown: the settings must not be lost
  // without a word.
  RefreshStatus();
  session_.DiscardPendingMessage();
  session_.ShutDown([this](const std::string& text) { ShowError(text); });
  // Set before Finished is emitted, so later closes and Command's refresh see the window as
  // destroyed.
  destroyed_ = true;
  exitCode_ = session_.ResultExitCode();
  emit Finished(exitCode_);
}

// ---- Commands --------------------------------------------------------------

void Win32Vellory::NotAvailable(int id) {
  // The name comes from the menu item's text, else the button's tooltip, with ampersands removed.
  QString name;
  if (const QAction* item = menus_->Action(id))
    name = item->text();
  else if (const QAction* button = toolbars_->Button(id))
    name = button->toolTip();
  name.remove('&');
  ui_.Ask(Format("%s is not available yet in this version of Vellory2.", name.toStdString().c_str()), "Vellory2",
          MessageButtons::Ok, MessageIcon::Information);
}

void Win32Vellory::ExecutePlaceholder() {
  // Clears execute-at-start, reports the command, and queues a close when exit-after-start is set.
  session_.Processor().SetExecuteAtStart(false);
  NotAvailable(cmd::kExecute);
  if (session_.Processor().ExitAfterStart()) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void Win32Vellory::Command(int id) {
  // This runs before the busy guard, so even a refused command clears the message and the status
  // text.
  if (!KeepsPendingMessage(id)) {
    session_.DiscardPendingMessage();
    support_.SetStatusText("");
  }
  if (BusyGuarded(id) && support_.Busy()) return;

  Win32Options& options = session_.Options();
  BackupSettings& settings = session_.Backup().settings;
  RunController& run = session_.Controller();
  const int bits = options.DisplayModeBits();
  switch (id) {
    case cmd::kStatusBar: options.SetStatusBarShown(!options.StatusBarShown()); break;
    case cmd::kTwelveHour: session_.DateTime().ToggleTwelveHour(); break;
    case cmd::kBeep: options.SetBeepOnInput(!options.BeepOnInput()); break;
    case cmd::kAutoDisplay: options.SetAutoDisplayReference(!options.AutoDisplayReference()); break;
    case cmd::kDisplayColour: options.SetDisplayModeBits(bits ^ Win32Options::kColor); break;
    case cmd::kDisplayBitmaps: options.SetDisplayModeBits(bits ^ Win32Options::kBitmaps); break;
    // Turning either of checkboxes or highlighted off turns the other on. For example, checkboxes
    // alone becomes highlighted alone.
    case cmd::kDisplayCheckboxes:
      options.SetDisplayModeBits((bits & Win32Options::kCheckBoxes)
                                     ? (bits & ~Win32Options::kCheckBoxes) | Win32Options::kHilighted
                                     : bits | Win32Options::kCheckBoxes);
      break;
    case cmd::kDisplayHilighted:
      options.SetDisplayModeBits((bits & Win32Options::kHilighted)
                                     ? (bits & ~Win32Options::kHilighted) | Win32Options::kCheckBoxes
                                     : bits | Win32Options::kHilighted);
      break;
    case cmd::kErrorLogging:
      // The monitor switches error logging to the opposite of its current mode.
      session_.Monitor().MonitorTick(session_.Log().LogMode() > 0 ? ConnectionMonitor::kLogOff
                                                                  : ConnectionMonitor::kLogOn);
      break;
    case cmd::kErrorLogClear: session_.Monitor().MonitorTick(ConnectionMonitor::kLogReset); break;
    case cmd::kSaveSettings: session_.SaveSettings(); break;
    case cmd::kDefaultPositions:
    case cmd::kDefaultPositionsButton: DefaultPositions(); break;
    case cmd::kDuplicate:
      // Each preset also empties the result line.
      ApplyDuplicatePreset(settings);
      run.ClearResultLine();
      break;
    case cmd::kSynchronize:
      ApplySynchronizePreset(settings);
      run.ClearResultLine();
      break;
    case cmd::kCopyDelete:
      ApplyCopyDeletePreset(settings);
      run.ClearResultLine();
      break;
    case cmd::kAbout: ui_.ShowWithIcon(programInformation_, "About Vellory2", icons::Program()); break;
    case cmd::kExit:
    case cmd::kDestroy:
    case cmd::kDestroyToo:
    // These all go through closeEvent, which may refuse while busy.
    case cmd::kDestroyAlso: close(); break;
    case cmd::kCancel: ui_.RequestCancel(); break;
    case cmd::kWebSite:
      if (update_ != nullptr) update_->Command();
      break;
    case cmd::kExecute: ExecutePlaceholder(); break;
    // The run's own steps and the main display's swap button: nothing to do
    // while neither the run nor the display is shown.
    case cmd::kSwap:
    case cmd::kContinue:
    case cmd::kToggleConfirm:
    case cmd::kStepList:
    case cmd::kStepList + 1:
    case cmd::kStepList + 2:
    case cmd::kStepNext: break;
    default:
      if (id >= cmd::kDriveA && id <= cmd::kDriveStar) {
        // A letter goes to the drive selector that has the focus; with none
        // focused only the result line is emptied.
        run.ClearResultLine();
      } else if (const char* topic = HelpTopicFor(id)) {
        help_->Show(topic);
      } else if (menus_->Action(id) != nullptr || toolbars_->Button(id) != nullptr) {
        NotAvailable(id);
      }
      break;
  }
  // A close handled inside this call may have destroyed the window; then nothing is refreshed.
  if (!destroyed_) {
    RefreshChecks();
    RefreshStatus();
  }
}

}  // namespace v2
