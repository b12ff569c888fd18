#pragma once
// A read-only line painted as a text progress bar: the part done (in
// thousandths of the width) in the bar colours, the rest in the normal
// colours, the same text across both, shortened in its middle to fit.

#include <QFrame>
#include <QString>

#include <functional>

namespace v2 {

class ProgressBarLine : public QFrame {
  Q_OBJECT

 public:
  // `report` is told when the line cannot be painted.
  explicit ProgressBarLine(QWidget* parent = nullptr);

  // A negative part shows the text alone, without a bar.
  void SetProgress(const QString& text, int thousandths, bool centred);
  void SetReport(std::function<void()> report) { report_ = std::move(report); }
  const QString& Text() const { return text_; }
  int Thousandths() const { return thousandths_; }
  // The text as the last paint showed it.
  const QString& Shown() const { return shown_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QString shown_;
  int thousandths_ = -1;
  bool centred_ = false;
  std::function<void()> report_;
};

}  // namespace v2
