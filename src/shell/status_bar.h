#pragma once
// The three-line status bar: on the left the status text, the connection
// line and the clock; right of the divider the run's texts or the result
// line and the pending message.

#include <QColor>
#include <QStatusBar>

#include <array>
#include <functional>
#include <vector>

namespace v2 {

struct StatusSegment {
  QString text;
  QColor colour;
};
using StatusLine = std::vector<StatusSegment>;

struct StatusContent {
  std::array<StatusLine, 3> left;
  std::array<StatusLine, 3> right;
};

inline const QColor kStatusGreen{20, 132, 8};
inline const QColor kStatusRed{200, 24, 24};

class StatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kDivider = 139;

  StatusBar(QWidget* parent, const QFont& font, std::function<StatusContent()> content);

  // The divider's place: 139, or further right when the left column's
  // longest texts would not fit in the status font.
  int Divider() const { return divider_; }
  // What the bar shows now.
  StatusContent Content() const { return content_(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void DrawLine(QPainter& painter, const StatusLine& line, int x, int y, int width) const;

  std::function<StatusContent()> content_;
  int divider_ = kDivider;
};

}  // namespace v2
