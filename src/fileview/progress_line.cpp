/*
 * Paints a sunken line whose left part, in thousandths of its width, is filled in the highlight
 * colours while the rest keeps the base colours, with one text drawn over both. SetProgress stores
 * the text and part and asks for a repaint only when something changed; paintEvent shortens the
 * text to the width, keeps it in shown_, and draws it twice under two clips.
 */
#include "fileview/progress_line.h"

#include <QPainter>

#include <algorithm>

#include "frontend/text_fit.h"

namespace v2 {

ProgressBarLine::ProgressBarLine(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ProgressBarLine::sizeHint() const { return {200, fontMetrics().height() + 6}; }

void ProgressBarLine::SetProgress(const QString& text, int thousandths, bool centred) {
  // Any negative part becomes -1, meaning no bar, and parts above 1000 are capped at a full bar.
  const int part = thousandths < 0 ? -1 : std::min(thousandths, 1000);
  if (text == text_ && part == thousandths_ && centred == centred_) return;
  text_ = text;
  thousandths_ = part;
  centred_ = centred;
  update();
}

void ProgressBarLine::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  if (!painter.isActive()) {
    // When the painter cannot start, the report callback, if set, is told and nothing is drawn.
    if (report_) report_();
    return;
  }
  const QRect area = contentsRect();
  const QRect textArea = area.adjusted(3, 0, -3, 0);
  std::string text = text_.toStdString();
  const QFontMetrics metrics = fontMetrics();
  ShortenToFit(text, textArea.width(), [&](std::string_view s) {
    return metrics.horizontalAdvance(QString::fromUtf8(s.data(), qsizetype(s.size())));
  });
  shown_ = QString::fromStdString(text);
  const int flags = Qt::AlignVCenter | (centred_ ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::TextSingleLine;

  // The product is formed in long long before dividing; a 300-pixel area at 250 thousandths gives
  // a bar 75 pixels wide.
  const int done = thousandths_ < 0 ? 0 : static_cast<int>(static_cast<long long>(area.width()) * thousandths_ / 1000);
  const QRect bar(area.left(), area.top(), done, area.height());
  const QRect rest(area.left() + done, area.top(), area.width() - done, area.height());
  painter.fillRect(rest, palette().color(QPalette::Base));
  painter.setPen(palette().color(QPalette::Text));
  // Clipping to each part in turn lets the text change colour exactly at the bar's edge.
  painter.setClipRect(rest);
  painter.drawText(textArea, flags, shown_);
  if (done > 0) {
    painter.setClipRect(bar);
    painter.fillRect(bar, palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(textArea, flags, shown_);
  }
}

}  // namespace v2
