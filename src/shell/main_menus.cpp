/*
 * Builds the main window's menu bar from lists of item records and sends each item's trigger to a
 * command callback as its id. BuildMenus creates the File, Options, Drives and Help popups once,
 * fills all of them except Drives, marks the option items checkable and puts the four popups on
 * the bar. The Drives popup is filled by RebuildDrivesPopup from a drive list, and drivesOpening
 * is called each time it is about to show. actions_ maps ids to actions for RefreshChecks and
 * Action, and BuildPopup keeps it in step by dropping the entries of the actions it removes.
 * ShowBusyMenu swaps the whole bar for a single Busy menu with Cancel, and back again.
 */
#include "shell/main_menus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "shell/command_ids.h"
#include "shell/icons.h"
#include "shell/program_texts.h"
#include "update/update_check.h"
#include "update/update_page.h"

namespace v2 {

namespace {

MenuItemRecord Item(const char* text, int id, const char* bitmap = nullptr) {
  MenuItemRecord r;
  r.text = text;
  r.id = id;
  // Both bitmaps get the same name, because AddItem shows an icon only when both are set.
  if (bitmap != nullptr) r.bitmap = r.checkedBitmap = bitmap;
  return r;
}

MenuItemRecord Separator() {
  MenuItemRecord r;
  r.separator = true;
  return r;
}

std::vector<MenuItemRecord> FileItems() {
  return {Item("&Open", cmd::kOpen),
          Separator(),
          Item("&Restore", cmd::kRestore, "restore"),
          Separator(),
          Item("Save&As", cmd::kSaveAs, "save_as"),
          Item("&Save", cmd::kSave),
          Separator(),
          Item("&Print", cmd::kPrint),
          Separator(),
          Item("&Exit", cmd::kExit, "save_check")};
}

std::vector<MenuItemRecord> OptionItems() {
  return {Item("&Status Bar", cmd::kStatusBar),
          Separator(),
          Item("Show &Time with AM/PM", cmd::kTwelveHour),
          Separator(),
          Item("&Beep when User Input Required", cmd::kBeep),
          Separator(),
          Item("&Auto Display Copy To/Reference", cmd::kAutoDisplay),
          Separator(),
          Item("File Display &Color by File Extension", cmd::kDisplayColour),
          Item("File Display Directory &Bitmaps", cmd::kDisplayBitmaps),
          Item("File Display &Selected Checkboxes", cmd::kDisplayCheckboxes),
          Item("File Display Selected &Hilighted", cmd::kDisplayHilighted),
          Separator(),
          Item("&File List Sort Order", cmd::kSortOrder),
          Separator(),
          Item("&Keep Versions of Deleted and Replaced Files", cmd::kKeepVersions),
          Separator(),
          Item("&Map Network Drive", cmd::kMapDrive, "map_drive"),
          Item("&Disconnect Network Drive", cmd::kDisconnectDrive),
          Separator(),
          Item("Select Backup &Directories", cmd::kSelectDirectories, "select_dirs"),
          Item("Edit &Control File", cmd::kEditControlFile, "edit_control"),
          Item("Select &Allowed Source, Backup and Multiple Backup Drives", cmd::kAllowedDrives),
          Separator(),
          Item("&Duplicate (Make, Clean, Copy, Delete)", cmd::kDuplicate, "preset"),
          Item("&Synchronize (Clean, Copy, Delete)", cmd::kSynchronize, "preset"),
          Item("&Copy and Delete", cmd::kCopyDelete),
          Separator(),
          Item("&Execute All Selected Actions", cmd::kExecute),
          Separator(),
          Item("&Error Logging", cmd::kErrorLogging),
          Item("Error Log On and &Clear", cmd::kErrorLogClear, "log_clear"),
          Item("&View Error Log", cmd::kViewErrorLog),
          Separator(),
          Item("&Internet Test Setup", cmd::kInternetSetup),
          Separator(),
          Item(WebSiteItemText().c_str(), cmd::kWebSite),
          Separator(),
          Item("Default &Windows Size and Position", cmd::kDefaultPositions),
          Separator(),
          Item("Save Settings &Now", cmd::kSaveSettings, "save_check")};
}

std::vector<MenuItemRecord> HelpItems() {
  return {Item("Initial &Setup", cmd::kHelpInitialSetup, "help"),
          Item("Automatic &Backup Setup", cmd::kHelpAutomaticBackup),
          Separator(),
          Item("&Vellory2 Main Display", cmd::kHelpVellory2Display, "help"),
          Item("&Quillon2 Main Display", cmd::kHelpQuillon2Display),
          Separator(),
          Item("&Help Display", cmd::kHelpHelpDisplay, "help"),
          Item("&File Menu", cmd::kHelpFileMenu, "help"),
          Item("&Getting a File Back", cmd::kHelpRestore, "help"),
          Item("&Options Menu", cmd::kHelpOptionsMenu, "help"),
          Item("&Internet Test Setup", cmd::kHelpInternetSetup),
          Separator(),
          Item("Command &Line and File Open Commands", cmd::kHelpCommandLine),
          Separator(),
          Item("&Tagged File", cmd::kHelpTaggedFile, "help"),
          Item("&Tagged File Imbedded Commands", cmd::kHelpTaggedCommands, "help"),
          Item("&Tagged File Example", cmd::kHelpTaggedExample),
          Separator(),
          Item("&Quillon2 Information", cmd::kHelpQuillon2Information),
          Separator(),
          Item("&About ...", cmd::kAbout, "help")};
}

// The checkable items of the Options popup.
constexpr int kCheckable[] = {cmd::kStatusBar,         cmd::kTwelveHour,       cmd::kBeep,
                              cmd::kAutoDisplay,       cmd::kDisplayColour,    cmd::kDisplayBitmaps,
                              cmd::kDisplayCheckboxes, cmd::kDisplayHilighted, cmd::kErrorLogging};

}  // namespace

// The site the item opens: another home page set for the program is named as it is.
std::string WebSiteItemText() {
  // Called again at each build of the Options popup, so the item follows the current home page.
  const std::string host = UrlHost(UpdateHomeUrl());
  return std::string("&View ") + (host.empty() ? std::string(kWebSiteHost) : host);
}

MainMenus::MainMenus(QMainWindow& window, std::function<void(int)> command, std::function<void()> drivesOpening)
    : QObject(&window), window_(window), command_(std::move(command)), drivesOpening_(std::move(drivesOpening)) {}

QAction* MainMenus::AddItem(QMenu& popup, const MenuItemRecord& item) {
  // A separator is added and returned without a command or an actions_ entry.
  if (item.separator) return popup.addSeparator();
  QAction* action = popup.addAction(QString::fromStdString(item.text));
  if (!item.bitmap.isEmpty() && !item.checkedBitmap.isEmpty()) {
    // For "drive:" names, the character at index 6 (the letter after the prefix) is passed to
    // icons::Drive; any other name goes to icons::Named.
    const bool drive = item.bitmap.startsWith("drive:");
    action->setIcon(drive ? icons::Drive(item.bitmap.at(6).toLatin1()) : icons::Named(item.bitmap));
  }
  const int id = item.id;
  // The id is captured by value, so each action sends its own id.
  connect(action, &QAction::triggered, this, [this, id] { command_(id); });
  // When several items share an id, only the first is found through Action; the later ones still
  // send the id.
  if (!actions_.contains(id)) actions_.insert(id, action);
  return action;
}

void MainMenus::BuildPopup(QMenu& popup, const std::vector<MenuItemRecord>& items) {
  // An empty list leaves the popup as it was.
  if (items.empty()) return;
  const QList<QAction*> old = popup.actions();
  for (auto it = old.rbegin(); it != old.rend(); ++it) {
    QAction* action = *it;
    // The removed action's map entries are dropped first, so Action never returns an action that
    // is about to be deleted.
    for (auto entry = actions_.begin(); entry != actions_.end();)
      entry = entry.value() == action ? actions_.erase(entry) : std::next(entry);
    popup.removeAction(action);
    // Deletion waits for the event loop, so an action survives while its own triggered handler is
    // still running.
    action->deleteLater();
  }
  for (const MenuItemRecord& item : items) AddItem(popup, item);
}

void MainMenus::BuildMenus() {
  static const char* const kTitles[4] = {"&File", "&Options", "&Drives", "&Help"};
  for (int i = 0; i < 4; ++i) {
    // The popups are created once; later calls refill the same menus.
    if (popups_[i] != nullptr) continue;
    popups_[i] = new QMenu(kTitles[i], &window_);
    if (i == 2) connect(popups_[i], &QMenu::aboutToShow, this, [this] { drivesOpening_(); });
  }
  BuildPopup(*popups_[0], FileItems());
  BuildPopup(*popups_[1], OptionItems());
  BuildPopup(*popups_[3], HelpItems());
  // This must follow the BuildPopup calls, because they replace the actions with new ones that are
  // not checkable.
  for (const int id : kCheckable)
    if (QAction* action = Action(id)) action->setCheckable(true);

  QMenuBar* bar = window_.menuBar();
  const QList<QAction*> top = bar->actions();
  // The bar is cleared before the popups are added again, so repeated calls do not stack menus.
  // Removing an action from the bar leaves the menus owned by the window.
  for (auto it = top.rbegin(); it != top.rend(); ++it) bar->removeAction(*it);
  for (int i = 0; i < 4; ++i) bar->addMenu(popups_[i]);
  // The bar now shows the normal menus, so a later ShowBusyMenu(false) has nothing to do.
  busyShown_ = false;
}

void MainMenus::RebuildDrivesPopup(const std::vector<DriveEntry>& entries) {
  std::vector<MenuItemRecord> items;
  for (const DriveEntry& entry : entries) {
    if (entry.text.empty()) continue;
    // The letter is the entry's first character, '*' included.
    const char letter = entry.text[0] == '*' ? '*' : entry.text[0];
    MenuItemRecord item;
    item.text = entry.text;
    item.id = cmd::DriveCommand(letter);
    item.bitmap = item.checkedBitmap = QStringLiteral("drive:") + QChar(letter);
    items.push_back(std::move(item));
  }
  // Without a Drives popup or any entries, the popup keeps its old items and drivesShown_ is not
  // changed.
  if (popups_[2] == nullptr || items.empty()) return;
  // An open popup is rebuilt only when the drives changed.
  QStringList texts;
  for (const MenuItemRecord& item : items) texts << QString::fromStdString(item.text);
  // drivesShown_ holds the texts of the last build; the same list leaves the popup and its actions
  // untouched.
  if (texts == drivesShown_) return;
  drivesShown_ = texts;
  BuildPopup(*popups_[2], items);
}

void MainMenus::RefreshChecks(const CheckStates& s) {
  // Ids whose actions do not exist yet give nullptr from Action and are skipped.
  const std::pair<int, bool> marks[] = {{cmd::kStatusBar, s.statusBar},
                                        {cmd::kTwelveHour, s.twelveHour},
                                        {cmd::kBeep, s.beep},
                                        {cmd::kAutoDisplay, s.autoDisplay},
                                        {cmd::kDisplayColour, s.colour},
                                        {cmd::kDisplayBitmaps, s.bitmaps},
                                        {cmd::kDisplayCheckboxes, s.checkboxes},
                                        {cmd::kDisplayHilighted, s.hilighted},
                                        {cmd::kErrorLogging, s.errorLogging}};
  for (const auto& [id, on] : marks)
    if (QAction* action = Action(id)) action->setChecked(on);
}

void MainMenus::ShowBusyMenu(bool busy) {
  QMenuBar* bar = window_.menuBar();
  // Returning when nothing changed keeps repeated calls from stacking Busy menus or adding the
  // popups twice.
  if (busy == busyShown_) return;
  const QList<QAction*> top = bar->actions();
  for (auto it = top.rbegin(); it != top.rend(); ++it) bar->removeAction(*it);
  if (busy) {
    // A fresh Busy menu each time; the old one goes with its bar.
    busy_ = new QMenu("Busy", &window_);
    QAction* cancel = busy_->addAction("Cancel");
    connect(cancel, &QAction::triggered, this, [this] { command_(cmd::kCancel); });
    bar->addMenu(busy_);
  } else {
    // Leaving the busy state deletes the old Busy menu later and puts the four popups back in
    // order.
    if (busy_ != nullptr) busy_->deleteLater();
    for (int i = 0; i < 4; ++i) bar->addMenu(popups_[i]);
  }
  busyShown_ = busy;
}

// Gives nullptr for an id with no action.
QAction* MainMenus::Action(int id) const { return actions_.value(id, nullptr); }

QStringList MainMenus::BarTitles() const {
  QStringList titles;
  // Example: {"&File", "&Options", "&Drives", "&Help"}, or {"Busy"} while busy.
  for (const QAction* action : window_.menuBar()->actions()) titles << action->text();
  return titles;
}

}  // namespace v2
