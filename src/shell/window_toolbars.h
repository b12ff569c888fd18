#pragma once
// The four toolbars, movable between rows like the bands of a rebar: file
// and settings buttons, help, the drive letters (with a chevron menu for the
// letters that do not fit) and the directory and drive dialogs. Their places
// are remembered in the window position entries 11, 10, 9 and 8.

#include <QObject>
#include <QPointer>
#include <QToolBar>

#include <array>
#include <functional>
#include <vector>

#include "backup/backup_drives.h"
#include "settings/window_positions.h"
#include "shell/toolbar_rules.h"

class QAction;
class QMainWindow;

namespace v2 {

class WindowToolbars : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFirstBandId = 9401;
  // Position entry of toolbar i (0-3).
  static constexpr int PositionEntry(int i) { return WindowPositions::kToolbarFirst + 3 - i; }

  WindowToolbars(QMainWindow& window, std::function<void(int)> command);

  void CreateToolbars();
  // Puts the toolbars into rows as their remembered rectangles say, or the
  // default order on one row (the entries are emptied then), and remembers
  // their rectangles again.
  void ArrangeRebar(WindowPositions& positions);
  // Default order on one row; the rectangles are remembered.
  void ResetBands(WindowPositions& positions);
  // Stores the toolbars' rectangles (in the toolbar area, top row at 0).
  // Nothing while the window is not laid out.
  void RememberBands(WindowPositions& positions) const;
  // The drive buttons from the drive list; returns the toolbar's width.
  int FitToolbarBand(const std::vector<DriveEntry>& entries);
  // The Internet Test Setup button's image for a connection state; only
  // changed when the state differs from the one shown.
  void ShowConnectionState(int state);
  int ConnectionImageShown() const { return connectionImage_; }
  void SetEnabled(bool enabled);

  QToolBar* Bar(int i) const { return bars_[static_cast<std::size_t>(i)]; }
  // The button with an id, or null.
  QAction* Button(int id) const;
  // The rows as laid out now: toolbar numbers (0-3) row by row.
  std::vector<std::vector<int>> Rows() const;
  // The current height of a toolbar's band.
  int BandHeight(int i) const;

 private:
  QToolBar* MakeBar(int index, const char* title);
  QAction* AddButton(QToolBar& bar, const QIcon& icon, int id, const QString& tip);
  void Insert(const BandArrangement& arrangement);
  bool LaidOut() const;

  QMainWindow& window_;
  std::function<void(int)> command_;
  std::array<QPointer<QToolBar>, kToolbarCount> bars_{};
  int connectionState_ = -1;
  int connectionImage_ = 0;
};

}  // namespace v2
