/*
 * Builds the main window's four movable toolbars and keeps their layout in step with the window
 * position entries. Each button is a QAction that carries its command id in its data and calls the
 * command callback with it; Button finds a button again by that id. Insert lays the bars out from
 * a BandArrangement. ArrangeRebar turns the remembered rectangles into an arrangement, and
 * RememberBands writes the bars' current geometry back. CreateToolbars must run first, since Bar,
 * BandHeight and the layout methods use the bars it makes.
 */
#include "shell/window_toolbars.h"

#include <QAction>
#include <QMainWindow>
#include <QPalette>
#include <QToolBar>

#include <algorithm>
#include <map>

#include "monitor/connection_state.h"
#include "shell/command_ids.h"
#include "shell/icons.h"
#include "shell/main_menus.h"

namespace v2 {

namespace {

// Drops the '&' mnemonic markers of a menu text, so the tooltip reads plainly.
QString Tip(const std::string& text) {
  QString tip = QString::fromStdString(text);
  tip.remove('&');
  return tip;
}

}  // namespace

WindowToolbars::WindowToolbars(QMainWindow& window, std::function<void(int)> command)
    : QObject(&window), window_(window), command_(std::move(command)) {}

QToolBar* WindowToolbars::MakeBar(int index, const char* title) {
  auto* bar = new QToolBar(title, &window_);
  // Index 0 is named band9401 and index 3 band9404.
  bar->setObjectName(QStringLiteral("band%1").arg(kFirstBandId + index));
  bar->setIconSize(QSize(20, 20));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar->setMovable(true);
  bar->setFloatable(false);
  bar->setAllowedAreas(Qt::TopToolBarArea);
  // The toolbars' own light background.
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, QColor(222, 226, 243));
  palette.setColor(QPalette::Button, QColor(222, 226, 243));
  bar->setPalette(palette);
  bar->setAutoFillBackground(true);
  // Bar, Insert, Rows and the position entries all index toolbars by this number.
  bars_[static_cast<std::size_t>(index)] = bar;
  return bar;
}

QAction* WindowToolbars::AddButton(QToolBar& bar, const QIcon& icon, int id, const QString& tip) {
  QAction* action = bar.addAction(icon, tip);
  action->setToolTip(tip);
  // Button searches on this stored id.
  action->setData(id);
  // `id` is captured by value. With `this` as context object, the connection ends when this object
  // is destroyed.
  connect(action, &QAction::triggered, this, [this, id] { command_(id); });
  return action;
}

void WindowToolbars::CreateToolbars() {
  QToolBar* files = MakeBar(0, "File");
  AddButton(*files, icons::Named("open"), cmd::kOpen, "File Open");
  AddButton(*files, icons::Named("save_as"), cmd::kSaveAs, "File SaveAs");
  AddButton(*files, icons::Named("save"), cmd::kSave, "File Save");
  AddButton(*files, icons::Named("print"), cmd::kPrint, "Print");
  AddButton(*files, icons::Named("restore"), cmd::kRestore, "Restore from the Backup");
  files->addSeparator();
  // Starts with state 0's image; ShowConnectionState below sets the real one.
  AddButton(*files, icons::Connection(ConnectionImage(0)), cmd::kInternetSetupButton, "Internet Test Setup");
  AddButton(*files, icons::WebSite(false), cmd::kWebSite, Tip(WebSiteItemText()));
  files->addSeparator();
  AddButton(*files, icons::Named("default_windows"), cmd::kDefaultPositionsButton, "Default Windows Size and Position");

  QToolBar* help = MakeBar(1, "Help");
  AddButton(*help, icons::Named("help"), cmd::kHelpInitialSetupButton, "Help - Initial Help");

  // The drive bar starts empty; FitToolbarBand fills it.
  MakeBar(2, "Drives");

  QToolBar* dialogs = MakeBar(3, "Backup");
  AddButton(*dialogs, icons::Named("select_dirs"), cmd::kSelectDirectories, "Select Backup Directories");
  AddButton(*dialogs, icons::Named("edit_control"), cmd::kEditControlFile, "Edit Control File");
  AddButton(*dialogs, icons::Named("allowed_drives"), cmd::kAllowedDrives,
            "Select Allowed Source, Backup and Multiple Backup Drives");
  dialogs->addSeparator();
  AddButton(*dialogs, icons::Named("sort_order"), cmd::kSortOrder, "File List Sort Order");
  dialogs->addSeparator();
  AddButton(*dialogs, icons::Named("map_drive"), cmd::kMapDrive, "Map Network Drive");
  AddButton(*dialogs, icons::Named("disconnect_drive"), cmd::kDisconnectDrive, "Disconnect Network Drive");

  // Resetting to the unset marker keeps an earlier shown state from suppressing the call below.
  connectionState_ = -1;
  ShowConnectionState(ConnectionState{}.state);
  // The default order on one row, until ArrangeRebar applies remembered places.
  Insert(BandArrangement{});
}

void WindowToolbars::Insert(const BandArrangement& arrangement) {
  // Removing every bar first makes the re-adding below follow the arrangement's order.
  for (const auto& bar : bars_) window_.removeToolBar(bar);
  for (const BandSlot& slot : arrangement.order) {
    // The break puts this bar at the start of a new row.
    if (slot.newRow) window_.addToolBarBreak(Qt::TopToolBarArea);
    QToolBar* bar = bars_[static_cast<std::size_t>(slot.band)];
    window_.addToolBar(Qt::TopToolBarArea, bar);
    // QMainWindow::removeToolBar hides the bar, so it must be shown again.
    bar->show();
  }
}

int WindowToolbars::BandHeight(int i) const { return Bar(i)->sizeHint().height(); }

void WindowToolbars::ArrangeRebar(WindowPositions& positions) {
  std::array<WindowRect, kToolbarCount> remembered{};
  std::array<int, kToolbarCount> heights{};
  for (int i = 0; i < kToolbarCount; ++i) {
    remembered[static_cast<std::size_t>(i)] = positions.Position(PositionEntry(i));
    heights[static_cast<std::size_t>(i)] = BandHeight(i);
  }
  const BandArrangement arrangement = ArrangeBands(remembered, heights);
  // On reset the old entries are emptied, so only the rectangles from the new layout remain.
  if (arrangement.reset)
    for (int i = 0; i < kToolbarCount; ++i) positions.SetPosition(PositionEntry(i), WindowRect{});
  Insert(arrangement);
  // RememberBands writes nothing until the window is shown, so the entries keep their emptied or
  // old values until then.
  RememberBands(positions);
}

void WindowToolbars::ResetBands(WindowPositions& positions) {
  Insert(BandArrangement{});
  RememberBands(positions);
}

bool WindowToolbars::LaidOut() const {
  for (const auto& bar : bars_)
    if (!bar->isVisibleTo(&window_) || !window_.isVisible()) return false;
  return true;
}

void WindowToolbars::RememberBands(WindowPositions& positions) const {
  if (!LaidOut()) return;
  // The topmost bar's top becomes 0. Bars at tops 22 and 50 are stored at 0 and 28.
  int top = INT32_MAX;
  for (const auto& bar : bars_) top = std::min(top, bar->geometry().top());
  for (int i = 0; i < kToolbarCount; ++i) {
    const QRect g = Bar(i)->geometry().translated(0, -top);
    // The bottom comes from the band's size hint, not from its current geometry height.
    positions.SetPosition(PositionEntry(i), MakeRect(g.left(), g.top(), g.left() + g.width(), g.top() + BandHeight(i)));
  }
}

std::vector<std::vector<int>> WindowToolbars::Rows() const {
  // The map sorts rows by top, and each row is then sorted by left. Bars 0 at (0,0), 1 at (120,0)
  // and 2 at (0,30) give rows {0,1} and {2}.
  std::map<int, std::vector<std::pair<int, int>>> byTop;
  for (int i = 0; i < kToolbarCount; ++i) {
    const QRect g = Bar(i)->geometry();
    byTop[g.top()].push_back({g.left(), i});
  }
  std::vector<std::vector<int>> rows;
  for (auto& [top, bars] : byTop) {
    std::sort(bars.begin(), bars.end());
    rows.emplace_back();
    for (const auto& [left, i] : bars) rows.back().push_back(i);
  }
  return rows;
}

int WindowToolbars::FitToolbarBand(const std::vector<DriveEntry>& entries) {
  QToolBar* drives = Bar(2);
  // The action list is copied first because the loop removes actions from the bar. deleteLater
  // frees each one later, from the event loop.
  const QList<QAction*> old = drives->actions();
  for (QAction* action : old) {
    drives->removeAction(action);
    action->deleteLater();
  }
  for (const DriveEntry& entry : entries) {
    // An empty text has no letter for an icon or command.
    if (entry.text.empty()) continue;
    const char letter = entry.text[0] == '*' ? '*' : entry.text[0];
    // The first character picks both the icon and the command; a '*' goes through the same way.
    AddButton(*drives, icons::Drive(letter), cmd::DriveCommand(letter), QString::fromStdString(entry.text));
  }
  // Letters that do not fit go to the toolbar's chevron menu.
  return drives->sizeHint().width();
}

void WindowToolbars::ShowConnectionState(int state) {
  // The same state again changes nothing, so the icon is not set again.
  if (state == connectionState_) return;
  connectionState_ = state;
  connectionImage_ = ConnectionImage(state);
  // Before CreateToolbars there is no button, so nothing is set.
  if (QAction* button = Button(cmd::kInternetSetupButton)) button->setIcon(icons::Connection(connectionImage_));
}

void WindowToolbars::SetEnabled(bool enabled) {
  // Disabling a bar disables all its buttons.
  for (const auto& bar : bars_) bar->setEnabled(enabled);
}

QAction* WindowToolbars::Button(int id) const {
  for (const auto& bar : bars_) {
    // The QPointer is null for a bar not yet created.
    if (bar == nullptr) continue;
    for (QAction* action : bar->actions())
      if (action->data().toInt() == id && !action->isSeparator()) return action;
  }
  return nullptr;
}

}  // namespace v2
