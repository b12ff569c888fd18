#pragma once
// The on-screen keyboard line: a click on one of its characters stands for
// that key. "c" and "s" show the sticky Ctrl and Shift states (upper case
// while on).

#include <QFrame>
#include <QString>

namespace v2 {

class KeyboardLine : public QFrame {
  Q_OBJECT

 public:
  static constexpr const char* kKeys = "csHEUD0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

  explicit KeyboardLine(QWidget* parent = nullptr);

  void SetSticky(bool ctrl, bool shift);
  QString Shown() const;
  // The place of the key character at a point (from the average character
  // width), or -1: 0 Ctrl, 1 Shift, 2-5 Home, End, Up, Down, then the keys.
  int KeyAt(int x) const;
  QSize sizeHint() const override;

 signals:
  void KeyClicked(int place);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool ctrl_ = false;
  bool shift_ = false;
};

}  // namespace v2
