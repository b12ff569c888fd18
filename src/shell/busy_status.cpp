/*
 * Tracks nested busy periods through StatusTexts and turns its changes into Qt effects: hooks for
 * the menus and toolbars, an override wait cursor, and a redraw after each change. The hooks run
 * only when texts_ reports entering or leaving the busy state. The wait cursor is pushed at most
 * once, as tracked by waitCursor_, so a single restore balances it.
 */
#include "shell/busy_status.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>

#include "frontend/text_fit.h"

namespace v2 {

namespace {

QFont Font(const QStringList& families, int pixelSize, QFont::StyleHint hint) {
  QFont font;
  // Families are tried in order, and the style hint picks a substitute when none of them is
  // installed.
  font.setFamilies(families);
  font.setStyleHint(hint);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

Fonts CreateFonts() {
  const QString ui = QApplication::font().family();
  Fonts fonts;
  fonts.serif = Font({"DejaVu Serif", "Noto Serif", "Liberation Serif"}, 14, QFont::Serif);
  fonts.status = Font({ui, "DejaVu Sans", "Noto Sans"}, 12, QFont::SansSerif);
  fonts.smallFixed = Font({"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono"}, 11, QFont::Monospace);
  fonts.largeFixed = Font({"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono"}, 14, QFont::Monospace);
  return fonts;
}

BusyStatus::~BusyStatus() {
  // Pops the cursor still pushed by SetBusyText, so the application is not left showing a wait
  // cursor.
  if (waitCursor_) QApplication::restoreOverrideCursor();
}

void BusyStatus::BeginBusy() {
  if (!texts_.BeginBusy()) return;
  if (hooks_.toolbars) hooks_.toolbars(true);
  if (hooks_.menus) hooks_.menus(true);
  Redraw();
}

bool BusyStatus::EndBusy() {
  bool left = false;
  const bool still = texts_.EndBusy(&left);
  if (left) {
    if (hooks_.toolbars) hooks_.toolbars(false);
    if (hooks_.menus) hooks_.menus(false);
    Redraw();
  }
  return still;
}

void BusyStatus::EndAllBusy() {
  // Each call ends one level, and the loop stops once EndBusy reports that the state is no longer
  // busy.
  while (EndBusy()) {
  }
}

void BusyStatus::SetBusyText(std::string_view text) {
  if (texts_.SetBusyText(text) && !waitCursor_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waitCursor_ = true;
  }
  Redraw();
}

void BusyStatus::SetDoneText(std::string_view text) {
  texts_.SetDoneText(text);
  if (waitCursor_) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
  Redraw();
}

void BusyStatus::SetStatusText(std::string_view text) {
  texts_.SetStatusText(text);
  Redraw();
}

bool BusyStatus::StepDots() {
  // texts_ decides from the tick whether the dots change; nothing is redrawn when they do not.
  if (!texts_.StepDots(clock_.TickMs())) return false;
  Redraw();
  return true;
}

void BusyStatus::Redraw() {
  if (hooks_.redraw) hooks_.redraw();
}

bool ShortenToFit(const QWidget& widget, std::string& text) {
  const QFontMetrics metrics(widget.font());
  const int width = widget.contentsRect().width();
  return ShortenToFit(text, width, [&](std::string_view t) {
    // Widths are measured on the UTF-8 text decoded to a QString, in the widget's own font.
    return metrics.horizontalAdvance(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
  });
}

int FitListWidth(QListWidget& list) {
  const QFontMetrics metrics(list.font());
  int widest = 0;
  for (int i = 0; i < list.count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(list.item(i)->text()));
  const int frame = list.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &list);
  // The extent never falls below the viewport width: a widest item of 300, a frame of 2 and a
  // viewport of 250 give 306.
  const int extent = std::max(widest + 3 * frame, list.viewport()->width());
  for (int i = 0; i < list.count(); ++i) {
    QListWidgetItem* item = list.item(i);
    item->setSizeHint(QSize(extent, list.sizeHintForRow(i)));
  }
  return extent;
}

}  // namespace v2
