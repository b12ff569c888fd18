/*
 * Paints the keyboard line's characters one per fixed-width cell in the system's fixed-pitch font
 * and turns a mouse press into the index of the cell under it, emitted as KeyClicked. The same
 * average character width places the cells in painting, in the size hint and in KeyAt, so a click
 * lands on the character drawn there.
 */
#include "fileview/keyboard_line.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

namespace v2 {

namespace {
constexpr int kMargin = 3;
}

KeyboardLine::KeyboardLine(QWidget* parent) : QFrame(parent) {
  // Fixed pitch: each character is one average width, as a click finds it.
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void KeyboardLine::SetSticky(bool ctrl, bool shift) {
  ctrl_ = ctrl;
  shift_ = shift;
  update();
}

QString KeyboardLine::Shown() const {
  QString text = QString::fromLatin1(kKeys);
  // Only the first two characters change, mirroring the sticky states; the rest is kKeys as
  // written.
  text[0] = ctrl_ ? 'C' : 'c';
  text[1] = shift_ ? 'S' : 's';
  return text;
}

QSize KeyboardLine::sizeHint() const {
  const QFontMetrics m = fontMetrics();
  return {m.averageCharWidth() * int(Shown().size()) + 2 * kMargin, m.height() + 4};
}

int KeyboardLine::KeyAt(int x) const {
  const int width = fontMetrics().averageCharWidth();
  if (width <= 0 || x < kMargin) return -1;
  // With an average width of 8, x = 20 gives (20 - 3) / 8 = 2, the Home key; x past the last of
  // the 42 cells gives -1.
  const int i = (x - kMargin) / width;
  return i < static_cast<int>(Shown().size()) ? i : -1;
}

void KeyboardLine::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  const int width = fontMetrics().averageCharWidth();
  const QString text = Shown();
  painter.setPen(palette().color(QPalette::WindowText));
  for (int i = 0; i < text.size(); ++i)
    painter.drawText(QRect(kMargin + i * width, 0, width, height()), Qt::AlignCenter, QString(text[i]));
}

void KeyboardLine::mousePressEvent(QMouseEvent* event) {
  const int place = KeyAt(event->position().toPoint().x());
  if (place >= 0) emit KeyClicked(place);
  // The press is accepted even off the keys, so it does not go on to the parent.
  event->accept();
}

}  // namespace v2
