/*
 * MainWindow is the top-level Qt window that ties the session to the menus, toolbars, status bar,
 * the form display and the run view. Create builds these in a fixed order, starts the session and
 * then two one-second timers: one polls drives, viewer processes and the status bar, the other
 * polls the connection monitor. Every menu item, toolbar button, shortcut and form control sends
 * an id to Command, which clears the pending message, drops busy-guarded ids while work runs,
 * dispatches through the table BuildCommandTable fills, and then redraws the plan, the check marks
 * and the status. Closing waits for the web site update, turns into a Cancel while a run is under
 * way, and otherwise runs Destroy, which saves positions, shuts the session down and emits
 * Finished with the exit code.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedLayout>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

#include "dialogs/allowed_drives_dialog.h"
#include "dialogs/drive_map_dialog.h"
#include "dialogs/edit_control_file_dialog.h"
#include "dialogs/help_viewer.h"
#include "dialogs/internet_setup_dialog.h"
#include "dialogs/restore_dialog.h"
#include "dialogs/select_directories_dialog.h"
#include "dialogs/sort_order_dialog.h"
#include "fileview/engine_file_view.h"
#include "frontend/qt_user_interface.h"
#include "monitor/connection_state.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "services/program_info.h"
#include "services/reporter.h"
#include "session/help_document.h"
#include "session/vellory2_session.h"
#include "shell/command_ids.h"
#include "shell/help_topics.h"
#include "shell/icons.h"
#include "shell/main_display.h"
#include "shell/main_menus.h"
#include "shell/program_texts.h"
#include "shell/status_bar.h"
#include "shell/web_site_update.h"
#include "shell/window_run.h"
#include "shell/window_toolbars.h"

namespace v2 {

namespace {

// Shared by the status timer and the connection timer, so both poll once a second.
constexpr int kTimerPeriodMs = 1000;

// Converts through QString::fromStdString, which reads the bytes as UTF-8.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// The display mode after one of the File Display toggles.
int ToggledDisplayMode(int id, int bits) {
  // Colour and Bitmaps flip only their own bit; Check boxes and Hilighted work as a pair in which
  // turning one off turns the other on.
  switch (id) {
    case cmd::kDisplayColour: return bits ^ ViewOptions::kColor;
    case cmd::kDisplayBitmaps: return bits ^ ViewOptions::kBitmaps;
    // Example: bits holding only kCheckBoxes become kHilighted alone; bits without kCheckBoxes
    // simply gain it, and any kHilighted already set stays.
    case cmd::kDisplayCheckboxes:
      return (bits & ViewOptions::kCheckBoxes) ? (bits & ~ViewOptions::kCheckBoxes) | ViewOptions::kHilighted
                                               : bits | ViewOptions::kCheckBoxes;
    // Reached by kDisplayHilighted and by any other id; it mirrors the check box case with the two
    // bits exchanged.
    default:
      return (bits & ViewOptions::kHilighted) ? (bits & ~ViewOptions::kHilighted) | ViewOptions::kCheckBoxes
                                              : bits | ViewOptions::kHilighted;
  }
}

// Commands that keep the pending message and the status text.
bool KeepsPendingMessage(int id) {
  // The ranges are inclusive and count on the step and result line ids being numbered one after
  // another in cmd.
  for (const int quiet : cmd::kEngineDisplayQuiet)
    if (id == quiet) return true;
  return id == 0 || id == cmd::kCancel || id == cmd::kContinue || id == cmd::kControlFileLine ||
         id == cmd::kHeaderLine || (id >= cmd::kStepList && id <= cmd::kStepNext) ||
         (id >= cmd::kResultLineFirst && id <= cmd::kResultLineLast);
}

// Commands ignored while work is under way (an action selector's change
// then leaves the form as it is).
bool BusyGuarded(int id) {
  // Ids not listed here still run while busy, so Cancel, the step commands and the display toggles
  // keep working during a run.
  switch (id) {
    case cmd::kOpen:
    case cmd::kRestore:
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
    default:
      return (id >= cmd::kDriveA && id <= cmd::kDriveStar) ||
             (id >= cmd::kVerifySelector && id <= cmd::kDeleteSelector);
  }
}

}  // namespace

// support_ is built from the session's clock before the body runs, because ui_.Attach and the busy
// hooks set up later use it.
MainWindow::MainWindow(Vellory2Session& session, QtUserInterface& ui, StartUp startUp)
    : session_(session), ui_(ui), startUp_(std::move(startUp)), support_(session.Time()) {
  setObjectName("Vellory2");
  setWindowTitle(kProductName);
  setWindowIcon(icons::Program());
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  setCentralWidget(new QWidget(this));
  centralWidget()->setObjectName("display");
  // The user interface is pointed at this window and its support object; the destructor undoes
  // this, and the sleeper below, before the window goes.
  ui_.Attach(this, &support_);
  BuildCommandTable();
  // Engine sleeps become PauseForKeys, so the event loop keeps running while a reset types its
  // keys.
  session_.Programs().SetSleeper([this](int ms) { PauseForKeys(ms); });

  // Where the remembered place puts the window (entry 0), or the system's
  // place at the default size.
  const WindowRect& entry = session_.DisplaySize().Position(WindowPositions::kMainWindow);
  // A top of 0 counts as nothing remembered, so the default size is used even when the entry's
  // left edge and size are set.
  if (entry.top == 0) {
    resize(kDefaultWidth, kDefaultHeight);
  } else {
    move(entry.left, entry.top);
    resize(static_cast<int>(entry.Width()), static_cast<int>(entry.Height()));
  }
  // A remembered place from a larger screen is pulled back onto the screen the window opens on.
  KeepOnScreen();
}

void MainWindow::KeepOnScreen() {
  // screen() can be null, and with no screen there is no area to fit into.
  const QScreen* shown = screen();
  if (shown == nullptr) return;
  // A large scale or a smaller screen than the one remembered: the whole
  // window, status bar included, stays on the screen it opens on.
  const QRect room = shown->availableGeometry();
  // The frame's decoration is the outer size minus the client size; example: an outer 816x639
  // around a client of 800x600 gives 16x39.
  const QSize frame = frameGeometry().size() - size();
  // Example: an available area of 1280x720 with a 16x39 frame leaves a client of at most 1264x681;
  // expandedTo keeps both sides at least 1.
  const QSize most = (room.size() - frame).expandedTo(QSize(1, 1));
  // The minimum is lowered first, since a minimum larger than the room would keep the resize below
  // from shrinking the window.
  setMinimumSize(QSize(kMinimumWidth, kMinimumHeight).boundedTo(most));
  if (const QSize client = size().boundedTo(most); client != size()) resize(client);
  const QSize outer = size() + frame;
  // std::max keeps the upper bound from dropping below room.left(), which std::clamp needs; a
  // window wider than the room ends up at the left edge.
  const int x = std::clamp(pos().x(), room.left(), std::max(room.left(), room.left() + room.width() - outer.width()));
  const int y = std::clamp(pos().y(), room.top(), std::max(room.top(), room.top() + room.height() - outer.height()));
  // Moves only on a change, since each move reaches moveEvent and is remembered.
  if (QPoint(x, y) != pos()) move(x, y);
}

// Callbacks that capture this are removed first, so the session cannot call back into a window
// that is going away.
MainWindow::~MainWindow() {
  session_.OnDrivesChanged(nullptr);
  session_.Programs().SetSleeper(nullptr);
  ui_.Attach(nullptr, nullptr);
  // The web site update ends here, while the menus and toolbars its item callback reaches still
  // exist.
  update_.reset();
}

void MainWindow::Create() {
  // inCreation_ is true only for the span of Create and is cleared at its end.
  inCreation_ = true;
  fonts_ = CreateFonts();
  programInformation_ = ProgramInformation();
  // The drive list is read once before the Drives popup and the toolbar band are built from it.
  session_.Choices().ListDrives();
  // A dialog that changed the drive table or the allowed drives.
  session_.OnDrivesChanged([this] { DrivesChanged(); });

  const auto command = [this](int id) { Command(id); };
  // The Drives popup is listed anew each time it opens, except while busy, when the popup keeps
  // what it showed.
  menus_ = new MainMenus(*this, command, [this] {
    if (support_.Busy()) return;
    menus_->RebuildDrivesPopup(session_.Choices().ListDrives());
  });
  menus_->BuildMenus();
  // drivesMask_ is the baseline that PollDrivesAndStatus compares against to notice a disk coming
  // or going.
  drivesMask_ = PresentDrives();

  toolbars_ = new WindowToolbars(*this, command);
  toolbars_->CreateToolbars();
  toolbars_->FitToolbarBand(session_.Choices().Drives());
  toolbars_->ArrangeRebar(session_.DisplaySize());
  // The busy hooks swap in the Busy menu bar, disable the toolbars and repaint the status bar as
  // work starts and ends.
  support_.SetHooks({[this](bool busy) { menus_->ShowBusyMenu(busy); },
                     [this](bool busy) { toolbars_->SetEnabled(!busy); },
                     [this] {
                       // The status bar is only created further down, so the hook tests for null.
                       if (status_ != nullptr) status_->update();
                     }});

  // Accelerators: Alt+? and Alt+/ give About.
  for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_Question), QKeySequence(Qt::ALT | Qt::Key_Slash),
                                   QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Question)}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this] { Command(cmd::kAbout); });
  }

  // The help viewer receives the slot offset and beep as callbacks, so it reads their current
  // values whenever it needs them.
  help_ =
      new HelpViewer(session_.Errors(),
                     {this, &session_.HelpHistory(), &session_.DisplaySize(), [this] { return slot_.Offset(); },
                      [this] { ui_.Beep(); }, fonts_.smallFixed, fonts_.serif, Text(HelpDocument(programInformation_))},
                     this);

  // The status bar and the display must exist before StartUp, whose pump can repaint them and
  // whose start action may begin a run in the run view.
  CreateStatusBar();
  CreateDisplay();

  setWindowTitle(Text(WindowTitle(ExecutableBaseName(startUp_.executablePath))));
  // Shown during start-up and emptied again after the start action.
  support_.SetStatusText("Initializing");
  statusTimer_.start(kTimerPeriodMs, this);

  // The session pumps messages while it starts, so the window stays responsive; the connection
  // timer only starts after this.
  session_.StartUp(startUp_.commandText, [this] { ui_.PumpMessages(10); });
  connectionTimer_.start(kTimerPeriodMs, this);
  ui_.PumpMessages(10);

  // The start action is taken, so it is acted on once only.
  switch (session_.TakeStartAction()) {
    case Vellory2Session::StartAction::kExecute: run_->Execute(true); break;  // EXECUTE built the list
    case Vellory2Session::StartAction::kExit:
      // Queued so the close comes after Create returns and closeEvent sees the finished window.
      QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
      break;
    case Vellory2Session::StartAction::kNone: break;
  }
  session_.ReportMissingControlFile();

  // The toolbars are arranged a second time, now after StartUp and the start action.
  toolbars_->ArrangeRebar(session_.DisplaySize());
  RebuildDrives();
  // A run started above owns the display, so the plan is shown only when none runs.
  if (!run_->Running()) ShowPlan();
  RefreshChecks();
  support_.SetStatusText("");  // start-up is over
  RefreshStatus();
  // Made once; its callback hands over the current menu item and toolbar button for the web site
  // command.
  if (update_ == nullptr) {
    update_ = std::make_unique<WebSiteUpdate>(session_.Errors(), session_.ProgramDirectoryPath(), [this] {
      return WebSiteUpdate::Items{menus_->Action(cmd::kWebSite), toolbars_->Button(cmd::kWebSite)};
    });
    update_->Start();
  }
  inCreation_ = false;
  update();
}

void MainWindow::CreateStatusBar() {
  // A previous status bar is left to deleteLater, so one being painted is not deleted under
  // itself.
  if (status_ != nullptr) status_->deleteLater();
  // The bar pulls its content through ComposeStatus on each paint rather than being fed text.
  status_ = new StatusBar(this, fonts_.status, [this] { return ComposeStatus(); });
  setStatusBar(status_);
}

StatusContent MainWindow::ComposeStatus() {
  StatusContent c;
  // Three left cells (status text, connection, clock) and three right cells are filled, each a
  // list of coloured pieces.
  c.left[0] = {{Text(support_.Texts().Displayed()), kStatusGreen}};

  const ConnectionState& connection = session_.Monitoring().Connection();
  using S = ConnectionState;
  // Any of these four states gives separate LAN and Internet pieces, each green or red by itself;
  // otherwise one red piece names both.
  if (connection.state & (S::kLanUp | S::kInternetUp | S::kTestRunning | S::kNotTested)) {
    // LAN counts as green when it is up or unknown.
    const bool lan = connection.state & (S::kLanUp | S::kLanUnknown);
    const bool internet = connection.state & (S::kInternetUp | S::kTestRunning | S::kNotTested);
    c.left[1] = {
        {Text(Format("LAN: %s, ", connection.LanText().c_str())), lan ? kStatusGreen : kStatusRed},
        {Text(Format("Internet: %s", connection.InternetText().c_str())), internet ? kStatusGreen : kStatusRed}};
  } else {
    c.left[1] = {{Text(Format("LAN & Internet: %s", connection.LanText().c_str())), kStatusRed}};
  }

  c.left[2] = {{Text(session_.ClockText()), kStatusGreen}};

  // With the status bar option off, only the left cells are filled.
  if (!session_.Options().StatusBarShown()) return c;
  const RunController& run = session_.RunState();
  const ControlFile& control = session_.Choices().Control();
  const QColor text = palette().color(QPalette::WindowText);
  if (run.Running()) {
    c.right[0] = {{Text(ui_.ProgressLine(0)), text}};
    c.right[1] = {{Text(session_.Listing().CountsLine()), text}};
    // The per-item progress line needs both a current item and a valid control file.
    if (run.Current() != nullptr && control.Valid())
      c.right[2] = {
          {Text(ProgressLine(run.Current(), run.SourceLetter(), run.BackupLetter(), run.ControlFilePath())), text}};
  } else {
    c.right[1] = {{Text(run.ResultLine()), text}};
    // A pending error, in red, takes the place of the control file path.
    if (session_.Errors().Pending())
      c.right[2] = {{Text(session_.Errors().Text()), kStatusRed}};
    else if (control.Valid())
      c.right[2] = {{Text(Format("Control File: \"%s\"", control.Path().c_str())), text}};
  }
  return c;
}

void MainWindow::RefreshStatus() {
  // With the status bar shown, a pending message is logged and stays in the bar; otherwise it is
  // taken and shown as an error dialog.
  if (session_.Options().StatusBarShown()) {
    session_.LogPendingMessage();
  } else {
    // A message taken here still fails the run it came from.
    if (session_.Errors().Pending() && session_.Controller().Running()) session_.Controller().NoteMessage();
    session_.TakePendingMessage([this](const std::string& text) { ShowError(text); });
  }
  if (status_ != nullptr) status_->update();
}

void MainWindow::ShowError(const std::string& text) { ui_.Ask(text, "Error", MessageButtons::Ok, MessageIcon::Error); }

unsigned MainWindow::PresentDrives() { return session_.PresentDrives(); }

void MainWindow::RefreshChecks() {
  const ViewOptions& o = session_.Options();
  // The four display-mode flags come from one bit set; each masked value becomes a bool check
  // state.
  const int bits = o.DisplayModeBits();
  CheckStates s;
  s.statusBar = o.StatusBarShown();
  s.twelveHour = session_.TwelveHour();
  s.beep = o.BeepOnInput();
  s.autoDisplay = o.AutoDisplayReference();
  s.colour = bits & ViewOptions::kColor;
  s.bitmaps = bits & ViewOptions::kBitmaps;
  s.checkboxes = bits & ViewOptions::kCheckBoxes;
  s.hilighted = bits & ViewOptions::kHilighted;
  s.errorLogging = session_.Monitoring().Logging();
  menus_->RefreshChecks(s);
}

void MainWindow::RebuildDrives() {
  const auto& entries = session_.Choices().Drives();
  // The popup and the toolbar band come from the same list so they match; the popup keeps its
  // items when the list is empty.
  menus_->RebuildDrivesPopup(entries);
  toolbars_->FitToolbarBand(entries);
}

void MainWindow::DrivesChanged() {
  // The mask is stored first, so the next poll does not see the same change again.
  drivesMask_ = PresentDrives();
  session_.Choices().ListDrives();
  // The user's band layout is remembered before arranging, so it survives the new drive count.
  toolbars_->RememberBands(session_.DisplaySize());
  toolbars_->ArrangeRebar(session_.DisplaySize());
  RebuildDrives();
  if (!run_->Running()) ShowPlan();
}

void MainWindow::PollDrivesAndStatus() {
  // Steps the busy dots once per status tick.
  support_.StepDots();
  // A disk mounted or unmounted, or the drive map file changed. The drive
  // table stays as it is while a run works on it.
  const bool tableChanged = !run_->Running() && session_.RefreshDrives();
  // A changed table or a changed set of present drives both lead to the same full rebuild in
  // DrivesChanged.
  if (tableChanged || PresentDrives() != drivesMask_) DrivesChanged();
  // A viewer's pid leaves the list once ReapProcess returns true for it.
  std::erase_if(viewers_, [](pid_t pid) { return ReapProcess(pid); });
  // Not during a run: a message then would fail it.
  if (update_ != nullptr && !run_->Running())
    if (const std::string refused = update_->TakeRefusal(); !refused.empty())
      session_.Errors().Message("%s", refused.c_str());
  // Runs on every tick, so a message raised since the last one reaches the bar or a dialog within
  // a second.
  RefreshStatus();
}

void MainWindow::PollConnection() {
  // Connection ticks are skipped while a pause for keys runs its nested loop.
  if (pausingForKeys_) return;  // a reset is typing its keys
  if (session_.Monitoring().Tick() == 0) support_.SetStatusText("");
  toolbars_->ShowConnectionState(session_.Monitoring().Connection().state);
}

void MainWindow::PauseForKeys(int ms) {
  // Only the first of a row of pauses starts the busy state; busyForKeys_ records that it is held.
  if (!busyForKeys_) {
    busyForKeys_ = true;
    support_.BeginBusy();
  }
  pausingForKeys_ = true;
  QEventLoop pause;
  QTimer::singleShot(ms, &pause, &QEventLoop::quit);
  // User input stays queued until the pause ends; timers and painting still run in this nested
  // loop.
  pause.exec(QEventLoop::ExcludeUserInputEvents);
  pausingForKeys_ = false;
  // Ends the busy state once no pause follows: run by the next pause's
  // loop it finds that pause under way and leaves the state alone.
  QTimer::singleShot(0, this, [this] {
    // Example: with two pauses back to back, the first zero timer runs inside the second pause's
    // loop, finds pausingForKeys_ set and returns; the second timer then ends the busy state once.
    if (pausingForKeys_ || !busyForKeys_) return;
    busyForKeys_ = false;
    support_.EndBusy();
  });
}

void MainWindow::timerEvent(QTimerEvent* event) {
  // Both timers are QBasicTimers started on this object, told apart by id; any other timer goes to
  // the base class.
  if (event->timerId() == statusTimer_.timerId())
    PollDrivesAndStatus();
  else if (event->timerId() == connectionTimer_.timerId())
    PollConnection();
  else
    QMainWindow::timerEvent(event);
}

// ---- Placement -------------------------------------------------------------

WindowRect MainWindow::FrameRect() const {
  const QRect frame = frameGeometry();
  // Right and bottom are summed in 64 bits, so edge plus size cannot overflow int.
  return MakeRect(frame.left(), frame.top(), std::int64_t{frame.left()} + frame.width(),
                  std::int64_t{frame.top()} + frame.height());
}

void MainWindow::SetFrameRect(const WindowRect& rect) {
  // The frame's own size (title bar, borders) is not part of the client size.
  const QSize frame = frameGeometry().size() - size();
  // Example: a rect of 800x600 with a 16x39 frame gives a client of 784x561.
  const QSize client(static_cast<int>(rect.Width()) - frame.width(), static_cast<int>(rect.Height()) - frame.height());
  // Nothing is done when place and size already match, sparing a move and resize that would be
  // remembered again.
  if (QPoint(rect.left, rect.top) == frameGeometry().topLeft() && client == size()) return;
  move(rect.left, rect.top);
  resize(client);
  KeepOnScreen();
}

void MainWindow::PlaceFromPositions() {
  // A maximised or minimised window keeps the place the system gave it.
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  // The slot offset lets several running instances each keep their own remembered place.
  const int offset = slot_.Offset();
  // The owner is a point at the offset and the window has the default size; PlaceWindow picks the
  // remembered main window place or the default one.
  const WindowRect owner{offset, offset, offset, offset};
  const WindowRect window{0, 0, kDefaultWidth, kDefaultHeight};
  const WindowPlacement placed = session_.DisplaySize().PlaceWindow(owner, window, true, WindowPositions::kMainWindow,
                                                                    kDefaultPlace, kDefaultPlace, offset);
  SetFrameRect(placed.rect);
}

void MainWindow::ClaimSlotAndPlace() {
  // After Destroy, activation no longer places the window, so the positions already saved are not
  // disturbed.
  if (destroyed_) return;
  // The slot is claimed once, under the executable's base name; the placement after it runs on
  // each call.
  if (!slot_.Claimed()) slot_.Claim(ExecutableBaseName(startUp_.executablePath));
  PlaceFromPositions();
}

void MainWindow::RememberMain() {
  // Hidden, minimised, maximised and full-screen states are not recorded, so the remembered normal
  // place survives them.
  if (!isVisible() || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  session_.DisplaySize().RememberWindow(FrameRect(), WindowPositions::kMainWindow, slot_.Offset());
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The first show claims a slot and places the window from it.
  if (!slot_.Claimed()) ClaimSlotAndPlace();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Each activation places the window again from the remembered positions.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ClaimSlotAndPlace();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // Every move is remembered at once, subject to RememberMain's state checks.
  RememberMain();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  RememberMain();
}

void MainWindow::DefaultPositions() {
  WindowPositions& positions = session_.DisplaySize();
  // All entries are cleared first, so the main window is placed from the defaults.
  positions.ClearPositions();
  PlaceFromPositions();
  positions.SetPosition(WindowPositions::kHelpViewer, {775, 160, 1375, 625});
  positions.SetPosition(WindowPositions::kInternetTestSetup, {775, 160, 0, 0});
  // The toolbar bands and the help viewer are reset after the positions they read are set.
  toolbars_->ResetBands(positions);
  help_->Place();
}

// ---- Closing ---------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
  // Once Destroy has run, a later close is accepted at once.
  if (destroyed_) {
    event->accept();
    return;
  }
  closing_ = true;
  // The update is aborted, then messages are pumped every 20 ms until it is no longer running.
  if (update_ != nullptr) update_->Abort();
  while (update_ != nullptr && update_->Running()) {
    ui_.PumpMessages(20);
    QThread::msleep(20);
  }
  closing_ = false;
  // A busy count or a running run turns the close into a Cancel, and the window stays open.
  if (support_.BusyCount() > 0 || (run_ != nullptr && run_->Running())) {
    // A run is under way: it is asked to stop; the user closes again later.
    Command(cmd::kCancel);
    event->ignore();
    return;
  }
  Destroy();
  event->accept();
}

void MainWindow::Destroy() {
  // Window place and bands are saved before the timers stop and the session shuts down.
  RememberMain();
  toolbars_->RememberBands(session_.DisplaySize());
  statusTimer_.stop();
  connectionTimer_.stop();
  // What the status bar shows ends with the window (its row is written);
  // what shutting down reports is shown: the settings must not be lost
  // without a word.
  RefreshStatus();
  // Whatever RefreshStatus left pending is discarded, so ShutDown starts with no pending message.
  session_.DiscardPendingMessage();
  session_.ShutDown([this](const std::string& text) { ShowError(text); });
  // destroyed_ stops Command from refreshing afterwards and lets the next closeEvent accept
  // straight away.
  destroyed_ = true;
  exitCode_ = session_.ResultExitCode();
  emit Finished(exitCode_);
}

// ---- Commands --------------------------------------------------------------

void MainWindow::NotAvailable(int id) {
  // The name is the menu item's text, else the toolbar button's tool tip, with & marks removed.
  QString name;
  if (const QAction* item = menus_->Action(id))
    name = item->text();
  else if (const QAction* button = toolbars_->Button(id))
    name = button->toolTip();
  name.remove('&');
  ui_.Ask(Format("%s is not available yet in this version of Vellory2.", name.toStdString().c_str()), "Vellory2",
          MessageButtons::Ok, MessageIcon::Information);
}

DialogHooks MainWindow::DialogPlace() const {
  DialogHooks hooks;
  // Only the instance offset is set, so dialogs are offset like this window.
  hooks.instanceOffset = slot_.Offset();
  return hooks;
}

void MainWindow::ControlFileDialog(ControlFileMode mode) {
  RunEditControlFile(session_, this, mode, DialogPlace());
  // The plan is redrawn after the dialog, which may have changed the control file.
  ShowPlan();
}

void MainWindow::SaveControlFile() {
  // Without a valid control file, Save does nothing.
  if (session_.Choices().Control().Valid()) ControlFileDialog(ControlFileMode::kSave);
}

void MainWindow::SelectDirectories() {
  RunSelectBackupDirectories(session_, this, DialogPlace());
  ShowPlan();
}

void MainWindow::EditAllowedDrives() {
  RunAllowedDrives(session_, this, DialogPlace());
  ShowPlan();
}

void MainWindow::EditAllowedMultipleDrives() {
  RunAllowedMultipleDrives(session_, this, DialogPlace());
  ShowPlan();
}

void MainWindow::MapDriveDialog(DriveMapMode mode) { RunDriveMap(session_, this, mode, DialogPlace()); }

void MainWindow::SortOrderDialog() {
  // The lists are shown again only when the dialog reports a change and a run is under way.
  if (v2::SortOrderDialog::Run(session_, this) && run_->Running()) runView_->ShowLists();
}

void MainWindow::InternetTestSetup() {
  // Modal; the dialog calls back into RefreshStatus so the status bar follows its changes.
  InternetSetupDialog(
      session_.Internet(), session_.DisplaySize(), [this] { RefreshStatus(); }, this)
      .exec();
}

void MainWindow::Post(int id) {
  // Queued, so the command runs after the caller returns; the file view and run hooks use this
  // instead of calling Command directly.
  QMetaObject::invokeMethod(
      this, [this, id] { Command(id); }, Qt::QueuedConnection);
}

// ---- Main display and run --------------------------------------------------

void MainWindow::CreateDisplay() {
  // The stack holds the form and the run view; ShowRunView switches between the two.
  auto* stack = new QStackedLayout(centralWidget());
  stack->setContentsMargins(0, 0, 0, 0);
  form_ = new QWidget(centralWidget());
  form_->setObjectName("form");
  stack->addWidget(form_);
  auto view = std::make_unique<EngineFileView>(session_, [this](int id) { Post(id); });
  // The progress lines follow the port; a press on the view's Cancel button
  // reaches the engine while it works.
  view->ConnectUserInterface(ui_);
  // The raw pointer is kept before ownership moves into runView_, for ApplyDisplayMode.
  fileView_ = view.get();
  runView_ = std::move(view);
  stack->addWidget(runView_->Widget());
  stack->setCurrentWidget(form_);
  // The form's controls call Command directly, while the file view and the run post their ids.
  display_ = new MainDisplay(*form_, session_, fonts_.status, [this](int id) { Command(id); });
  // The run gets hooks to post commands, switch the view and report its end through RunFinished.
  run_ = std::make_unique<WindowRun>(
      session_, support_, ui_, *runView_,
      WindowRun::Hooks{[this](int id) { Post(id); }, [this](bool running) { ShowRunView(running); },
                       [this] { RunFinished(); }});
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Escape cancels a run, also one that waits for the user.
  if (event->key() == Qt::Key_Escape && run_ != nullptr && run_->Running()) {
    // Escape is caught here before the base class handles it.
    Command(cmd::kCancel);
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void MainWindow::ShowPlan() {
  display_->ShowPlan();
  // File Save is offered while the control file has changes to save.
  if (QAction* save = menus_->Action(cmd::kSave))
    save->setEnabled(ViewOfControlFile(session_.Choices().Control()).saveEnabled);
}

void MainWindow::ShowRunView(bool running) {
  // The cast relies on CreateDisplay having made a QStackedLayout the central widget's layout.
  auto* stack = static_cast<QStackedLayout*>(centralWidget()->layout());
  if (running) {
    stack->setCurrentWidget(runView_->Widget());
    return;
  }
  stack->setCurrentWidget(form_);
  // The form is laid out again before the plan is drawn into it.
  display_->Layout();
  ShowPlan();
}

void MainWindow::RunFinished() {
  RefreshStatus();
  update();
  // Said once, after the run, so that it never stops one (a FAT stick keeps no permissions, ...).
  const std::vector<std::string> warnings = session_.Errors().TakeWarnings();
  if (!warnings.empty() && !session_.ExitAfterRun()) {
    std::string text;
    // Joined one per line, with no leading newline.
    for (const std::string& warning : warnings) text += (text.empty() ? "" : "\n") + warning;
    ui_.Ask(text, "Vellory2", MessageButtons::Ok, MessageIcon::Warning);
  }
  // Execute and Exit on the command line: the window closes after the run, whatever its outcome.
  if (session_.ExitAfterRun()) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainWindow::OpenFile() {
  // Inside the drive table: a folder outside it holds no file that can be opened.
  OpenFileRequest request{"Open File", "All Files (*.*)", "ini", "Vellory2_User",
                          lastOpenFolder_.empty() ? session_.OpenFolder() : lastOpenFolder_};
  std::optional<std::string> chosen;
  // When fileChooser_ is set it replaces the file dialog.
  if (fileChooser_) {
    chosen = fileChooser_(request);
  } else {
    QFileDialog dialog(this, Text(request.title), Text(request.folder));
    // "*.*" means every name, also one without a dot.
    dialog.setNameFilter("All Files (*)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(Text(request.defaultExtension));
    dialog.selectFile(Text(request.offeredName));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      chosen = dialog.selectedFiles().first().toStdString();
  }
  if (!chosen) return;
  // The folder is kept up to and including its last '/'; a name without one gives npos + 1 = 0, an
  // empty folder, so the session's folder is offered next time.
  lastOpenFolder_ = chosen->substr(0, chosen->rfind('/') + 1);

  support_.SetBusyText("Working");
  // An opened file that asks for a run posts Execute, so the run starts after this method has
  // finished.
  if (session_.OpenFile(*chosen) == Vellory2Session::OpenResult::kExecute) Post(cmd::kExecute);
  support_.SetDoneText("");
  // Opening a file can change the drives and bands, so they are rebuilt.
  toolbars_->ArrangeRebar(session_.DisplaySize());
  RebuildDrives();
}

void MainWindow::ViewErrorLog() {
  const std::string& log = session_.Monitoring().LogPath();
  if (HostFileExists(log) != PathKind::kFile) {
    session_.Errors().Message("File Not Found: \"%s\"", log.c_str());
    return;
  }
  pid_t pid = 0;
  // A non-zero result counts as failure; on success the pid is kept so PollDrivesAndStatus can
  // reap it.
  if (ShellOpen(log, session_.ProgramDirectoryPath(), &pid) != 0) {
    session_.Errors().Message("Execute %s Failed: \"%s\"", "Error Log", log.c_str());
    return;
  }
  viewers_.push_back(pid);
}

void MainWindow::ToggleStatusBar() {
  ViewOptions& options = session_.Options();
  options.SetStatusBarShown(!options.StatusBarShown());
}

void MainWindow::KeepVersions() {
  int& days = session_.Backup().settings.versionDays;
  bool ok = false;
  // The range runs from 0 to kMaxVersionDays in steps of 1; Cancel leaves ok false and the days
  // unchanged.
  const int chosen = QInputDialog::getInt(this, "Keep Versions",
                                          "Days to keep what a run deletes or overwrites on the backup drive,\n"
                                          "in its folder .Vellory2Versions (0 keeps none; VERSIONS=):",
                                          days, 0, kMaxVersionDays, 1, &ok);
  if (ok) days = chosen;
}

void MainWindow::ToggleBeep() {
  ViewOptions& options = session_.Options();
  options.SetBeepOnInput(!options.BeepOnInput());
}

void MainWindow::ToggleAutoDisplay() {
  ViewOptions& options = session_.Options();
  options.SetAutoDisplayReference(!options.AutoDisplayReference());
}

void MainWindow::ToggleDisplayMode(int id) {
  ViewOptions& options = session_.Options();
  options.SetDisplayModeBits(ToggledDisplayMode(id, options.DisplayModeBits()));
  // The file view applies the new mode bits at once.
  fileView_->ApplyDisplayMode();
}

void MainWindow::ApplyPreset(int id) {
  using Preset = BackupChoices::Preset;
  // Any id other than Duplicate or Synchronize selects CopyDelete.
  session_.Choices().ApplyPreset(id == cmd::kDuplicate     ? Preset::kDuplicate
                                 : id == cmd::kSynchronize ? Preset::kSynchronize
                                                           : Preset::kCopyDelete);
}

void MainWindow::About() { ui_.ShowWithIcon(programInformation_, "About Vellory2", icons::Program()); }

void MainWindow::WebSite() {
  if (update_ != nullptr) update_->Command();
}

void MainWindow::ExecuteRun() { run_->Execute(session_.TakeExecuteRequest()); }

void MainWindow::CancelRun() {
  // Without a running run, the cancel request goes to the user interface.
  if (run_->Running())
    run_->Cancel();
  else
    ui_.RequestCancel();
}

void MainWindow::DriveSelectorChanged(int id) {
  display_->SelectorChanged(id);
  // The result line is emptied only when no work is under way.
  if (!support_.Busy()) session_.ClearResultLine();
}

void MainWindow::ActionSelectorChanged(int id) {
  display_->SelectorChanged(id);
  // Reached only when not busy, since BusyGuarded drops the whole selector range first.
  session_.ClearResultLine();
}

void MainWindow::ChooseDrive(int id) {
  // kDriveStar gives '*'; every other id gives its distance from cmd::kDriveBase as the character.
  const char letter = id == cmd::kDriveStar ? '*' : static_cast<char>(id - cmd::kDriveBase);
  // The letter goes to the drive selector that has the focus; with none
  // focused only the result line is emptied.
  const QWidget* focus = focusWidget();
  if (focus != nullptr && focus == display_->Control(cmd::kSourceSelector))
    session_.Choices().SetLetter(BackupChoices::Drive::kSource, letter);
  else if (focus != nullptr && focus == display_->Control(cmd::kBackupSelector))
    session_.Choices().SetLetter(BackupChoices::Drive::kBackup, letter);
  session_.ClearResultLine();
}

void MainWindow::ShowHelpTopic(const char* topic) { help_->Show(topic); }

void MainWindow::BuildCommandTable() {
  // on registers one handler for several ids; call adapts a member taking no id, pass one that
  // takes it.
  const auto on = [this](std::initializer_list<int> ids, CommandHandler handler) {
    for (const int id : ids) commands_.emplace(id, handler);
  };
  const auto call = [this](void (MainWindow::*handler)()) { return [this, handler](int) { (this->*handler)(); }; };
  const auto pass = [this](void (MainWindow::*handler)(int)) {
    return [this, handler](int id) { (this->*handler)(id); };
  };
  on({cmd::kOpen}, call(&MainWindow::OpenFile));
  on({cmd::kRestore}, [this](int) { RestoreDialog(session_, this).exec(); });
  on({cmd::kSaveAs}, [this](int) { ControlFileDialog(ControlFileMode::kSaveAs); });
  on({cmd::kSave}, call(&MainWindow::SaveControlFile));
  on({cmd::kPrint}, [this](int) { ControlFileDialog(ControlFileMode::kPrint); });
  on({cmd::kEditControlFile}, [this](int) { ControlFileDialog(ControlFileMode::kInteractive); });
  on({cmd::kSelectDirectories}, call(&MainWindow::SelectDirectories));
  on({cmd::kAllowedDrives}, call(&MainWindow::EditAllowedDrives));
  on({cmd::kAllowedMultipleDrives}, call(&MainWindow::EditAllowedMultipleDrives));
  on({cmd::kMapDrive}, [this](int) { MapDriveDialog(DriveMapMode::kMap); });
  on({cmd::kDisconnectDrive}, [this](int) { MapDriveDialog(DriveMapMode::kDisconnect); });
  on({cmd::kSortOrder}, call(&MainWindow::SortOrderDialog));
  on({cmd::kKeepVersions}, call(&MainWindow::KeepVersions));
  on({cmd::kInternetSetup, cmd::kInternetSetupButton}, call(&MainWindow::InternetTestSetup));
  on({cmd::kStatusBar}, call(&MainWindow::ToggleStatusBar));
  on({cmd::kTwelveHour}, [this](int) { session_.ToggleTwelveHour(); });
  on({cmd::kBeep}, call(&MainWindow::ToggleBeep));
  on({cmd::kAutoDisplay}, call(&MainWindow::ToggleAutoDisplay));
  on({cmd::kDisplayColour, cmd::kDisplayBitmaps, cmd::kDisplayCheckboxes, cmd::kDisplayHilighted},
     pass(&MainWindow::ToggleDisplayMode));
  on({cmd::kErrorLogging}, [this](int) { session_.Monitoring().ToggleLogging(); });
  on({cmd::kErrorLogClear}, [this](int) { session_.Monitoring().ClearLog(); });
  on({cmd::kViewErrorLog}, call(&MainWindow::ViewErrorLog));
  on({cmd::kSaveSettings}, [this](int) { session_.SaveSettings(); });
  on({cmd::kDefaultPositions, cmd::kDefaultPositionsButton}, call(&MainWindow::DefaultPositions));
  on({cmd::kDuplicate, cmd::kSynchronize, cmd::kCopyDelete}, pass(&MainWindow::ApplyPreset));
  on({cmd::kSwap}, [this](int) { session_.Choices().Swap(); });
  on({cmd::kAbout}, call(&MainWindow::About));
  on({cmd::kExit, cmd::kCloseOk, cmd::kCloseCancel, cmd::kCloseWindow}, [this](int) { close(); });
  on({cmd::kWebSite}, call(&MainWindow::WebSite));
  on({cmd::kExecute}, call(&MainWindow::ExecuteRun));
  on({cmd::kStepList, cmd::kStepDecide, cmd::kStepAct, cmd::kStepNext}, [this](int id) { run_->Step(id); });
  on({cmd::kContinue}, [this](int) { run_->Continue(); });
  on({cmd::kToggleConfirm}, [this](int) { run_->ToggleConfirm(); });
  on({cmd::kCancel}, call(&MainWindow::CancelRun));
  on({cmd::kSourceSelector, cmd::kBackupSelector}, pass(&MainWindow::DriveSelectorChanged));
  // Every id from kDriveA to kDriveStar inclusive gets ChooseDrive.
  for (int id = cmd::kDriveA; id <= cmd::kDriveStar; ++id) on({id}, pass(&MainWindow::ChooseDrive));
  for (int id = cmd::kVerifySelector; id <= cmd::kDeleteSelector; ++id)
    on({id}, pass(&MainWindow::ActionSelectorChanged));
  // An id already taken keeps its handler (emplace).
  for (const HelpTopicCommand& help : kHelpTopicCommands)
    on({help.id}, [this, topic = help.title](int) { ShowHelpTopic(topic); });
}

void MainWindow::Command(int id) {
  // Most commands drop the pending message and status text before running.
  if (!KeepsPendingMessage(id)) {
    session_.DiscardPendingMessage();
    support_.SetStatusText("");
  }
  // A guarded id while busy returns before the refresh below as well.
  if (BusyGuarded(id) && support_.Busy()) return;

  if (const auto found = commands_.find(id); found != commands_.end())
    found->second(id);
  else if (menus_->Action(id) != nullptr || toolbars_->Button(id) != nullptr)
    NotAvailable(id);
  // A handler such as Exit can close the window and run Destroy, after which nothing is refreshed.
  if (!destroyed_) {
    if (!run_->Running()) ShowPlan();
    RefreshChecks();
    RefreshStatus();
  }
}

}  // namespace v2
