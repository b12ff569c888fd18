#pragma once
// The menu bar: File, Options, Drives and Help, their items with ids,
// separators, pictures and check marks, the Drives popup built from the
// drive list, and the Busy menu bar that stands in while work runs.

#include <QHash>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "backup/backup_drives.h"

class QAction;
class QMainWindow;

namespace v2 {

struct MenuItemRecord {
  std::string text;  // empty for a separator
  int id = 0;
  bool separator = false;
  QString bitmap;  // picture name; shown when both are set
  QString checkedBitmap;
};

// The states the Options popup's check marks show.
struct CheckStates {
  bool statusBar = false;
  bool twelveHour = false;
  bool beep = false;
  bool autoDisplay = false;
  bool colour = false;
  bool bitmaps = false;
  bool checkboxes = false;
  bool hilighted = false;
  bool errorLogging = false;
};

// The View web site item's text: "&View " and the web site's host name.
std::string WebSiteItemText();

class MainMenus : public QObject {
  Q_OBJECT

 public:
  // Every item sends its id to `command`; `drivesOpening` is called when the
  // Drives popup is about to open.
  MainMenus(QMainWindow& window, std::function<void(int)> command, std::function<void()> drivesOpening);

  // The four popups and the menu bar (existing top-level items removed first).
  void BuildMenus();
  // Empties `popup` and fills it with the records; nothing when there are none.
  void BuildPopup(QMenu& popup, const std::vector<MenuItemRecord>& items);
  // The Drives popup from the drive list; an empty list leaves it as it was.
  void RebuildDrivesPopup(const std::vector<DriveEntry>& entries);
  void RefreshChecks(const CheckStates& states);
  // Swaps the Busy menu bar in (true) or the saved one back.
  void ShowBusyMenu(bool busy);
  bool BusyMenuShown() const { return busyShown_; }

  // The item with an id, or null (the first one when several share it).
  QAction* Action(int id) const;
  // The top-level titles of the menu bar as shown now.
  QStringList BarTitles() const;
  QMenu* Popup(int index) const { return index >= 0 && index < 4 ? popups_[index].data() : nullptr; }

 private:
  QAction* AddItem(QMenu& popup, const MenuItemRecord& item);

  QMainWindow& window_;
  std::function<void(int)> command_;
  std::function<void()> drivesOpening_;
  QPointer<QMenu> popups_[4];  // File, Options, Drives, Help
  QPointer<QMenu> busy_;
  QHash<int, QAction*> actions_;
  QStringList drivesShown_;
  bool busyShown_ = false;
};

}  // namespace v2
