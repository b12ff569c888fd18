/*
 * Draws the three-line status bar. At each paint it asks the supplied callback for a StatusContent
 * and draws each line's coloured segments left to right, eliding any segment that overruns its
 * column. The constructor sets the minimum height for three lines and moves the divider right
 * until the widest left-column texts fit with padding on both sides. paintEvent then splits the
 * bar at that divider into the left and right columns.
 */
#include "shell/status_bar.h"

#include <QFontMetrics>
#include <QPainter>

namespace v2 {

namespace {

constexpr int kPadding = 4;

// The longest texts the left column shows: the connection line and the clock.
constexpr const char* kWidestLeftTexts[] = {"LAN: Down, Internet: Up (99)", "LAN & Internet: Down",
                                            "We 12/31/99 12:59:59 PM"};

}  // namespace

StatusBar::StatusBar(QWidget* parent, const QFont& font, std::function<StatusContent()> content)
    : QStatusBar(parent), content_(std::move(content)) {
  setObjectName("status");
  setFont(font);
  setSizeGripEnabled(true);
  const QFontMetrics metrics(font);
  // Room for three text lines, plus 3 pixels and the padding; paintEvent centres the three lines
  // in whatever height the bar gets.
  setMinimumHeight(3 * metrics.height() + 3 + kPadding);
  // The divider starts at kDivider (139) and can only move right: a sample text 150 pixels wide
  // gives 150 + 2*4 = 158.
  for (const char* text : kWidestLeftTexts)
    divider_ = std::max(divider_, metrics.horizontalAdvance(QString::fromLatin1(text)) + 2 * kPadding);
}

void StatusBar::DrawLine(QPainter& painter, const StatusLine& line, int x, int y, int width) const {
  const QFontMetrics metrics(font());
  for (const StatusSegment& segment : line) {
    // Each segment is elided to the width still left and the next one starts where it ended; once
    // the width is used up the remaining segments are skipped.
    if (width <= 0) break;
    const QString text = metrics.elidedText(segment.text, Qt::ElideMiddle, width);
    painter.setPen(segment.colour);
    // drawText takes the baseline, so the line's top is moved down by the ascent.
    painter.drawText(x, y + metrics.ascent(), text);
    const int advance = metrics.horizontalAdvance(text);
    x += advance;
    width -= advance;
  }
}

void StatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  painter.setFont(font());
  // The divider: a light and a dark line.
  painter.fillRect(QRect(divider_, 2, 1, height() - 2), palette().button());
  painter.fillRect(QRect(divider_ + 1, 3, 1, height() - 3), palette().mid());

  const StatusContent content = content_();
  const QFontMetrics metrics(font());
  const int lineHeight = metrics.height();
  // Never above row 1, even when the bar is shorter than three lines.
  const int top = std::max(1, (height() - 3 * lineHeight) / 2);
  const int rightX = divider_ + 1 + 2 * kPadding;
  const int rightWidth = width() - rightX - kPadding - 16;  // the size grip keeps its corner
  for (int i = 0; i < 3; ++i) {
    const int y = top + i * lineHeight;
    DrawLine(painter, content.left[static_cast<std::size_t>(i)], kPadding, y, divider_ - 2 * kPadding);
    DrawLine(painter, content.right[static_cast<std::size_t>(i)], rightX, y, rightWidth);
  }
}

}  // namespace v2
