/*
 * Turns layout records into Qt child widgets. LayoutTable first computes every record's rectangle
 * through ComputeLayout, measuring text with Measure in the record's own font, then walks the
 * records in order: hidden records lose their control, the others get one from Create on first use
 * and are moved into place. Push buttons get a font shrunk to fit their width, and buttons sharing
 * a top edge all take the smallest of those fonts. table.controls keeps the widgets between calls,
 * so a later layout moves existing controls instead of recreating them.
 */
#include "shell/qt_layout.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <vector>

#include "platform/text.h"

namespace v2 {

namespace {

// The explicit size is passed, so the view need not end in a null character.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A negative or out-of-range font index falls back to the table's default font.
const QFont& FontOf(const LayoutTable& table, const LayoutRecord& record) {
  if (record.font >= 0 && static_cast<std::size_t>(record.font) < table.fonts.size())
    return table.fonts[static_cast<std::size_t>(record.font)];
  return table.defaultFont;
}

}  // namespace

TextSize QtLayout::Measure(const QFont& font, std::string_view text) {
  // With TextSingleLine, line breaks count as spaces, so the extent is one line high.
  const QSize size = QFontMetrics(font).size(Qt::TextSingleLine, Text(text));
  return {size.width(), size.height()};
}

QWidget* QtLayout::Create(const LayoutRecord& record, const QFont& font, QWidget& parent) {
  QWidget* control = nullptr;
  const std::string& kind = record.className;
  // Class names match ignoring case; an unknown class creates nothing and returns nullptr, which
  // LayoutTable counts as a failure.
  if (EqualsNoCase(kind, "Static")) {
    auto* label = new QLabel(Text(record.text), &parent);
    if (record.style & kCentred) label->setAlignment(Qt::AlignCenter);
    control = label;
  } else if (EqualsNoCase(kind, "Button")) {
    control = new QPushButton(Text(record.text), &parent);
  } else if (EqualsNoCase(kind, "ComboBox")) {
    control = new QComboBox(&parent);
  } else if (EqualsNoCase(kind, "Edit")) {
    control = new QLineEdit(Text(record.text), &parent);
  } else if (EqualsNoCase(kind, "ListBox")) {
    control = new QListWidget(&parent);
  } else {
    return nullptr;
  }
  control->setObjectName(QStringLiteral("control%1").arg(record.id));
  control->setProperty("controlId", record.id);
  control->setFont(font);
  // A child created after its parent is shown stays hidden unless shown explicitly.
  control->show();
  return control;
}

QFont QtLayout::FitButtonText(const QPushButton& button, const QFont& font, int width) {
  // The widths were set for a narrower face than this system's: rather than
  // touch the frame, the text takes a slightly smaller size.
  QString shown = button.text();
  // Mnemonic ampersands are removed before measuring, while "&&" is parked as \x01 and restored as
  // one ampersand: "Save && &Quit" is measured as "Save & Quit".
  shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
      .remove(QLatin1Char('&'))
      .replace(QChar(1), QLatin1Char('&'));
  QFont fitted = font;
  const auto fits = [&] {
    const QFontMetrics metrics(fitted);
    // The text fits when its width plus two average character widths of margin is within the
    // button width.
    return metrics.horizontalAdvance(shown) + 2 * metrics.averageCharWidth() <= width;
  };
  // Fonts here are sized in pixels; a point size is shrunk the same way.
  const bool pixels = font.pixelSize() > 0;
  const int full = pixels ? font.pixelSize() : font.pointSize();
  // Shrinks one unit at a time, but not below four fifths of the starting size: from 15 pixels it
  // tries 14, 13 and 12, then stops at 12 whether or not the text fits.
  for (int size = full; !fits() && size > full * 4 / 5;) {
    --size;
    if (pixels)
      fitted.setPixelSize(size);
    else
      fitted.setPointSize(size);
  }
  return fitted;
}

int QtLayout::LayoutTable(struct LayoutTable& table, QWidget& parent, std::optional<QRect> rect) {
  // The layout rectangle's right and bottom are left plus width and top plus height.
  const QRect area = rect.value_or(parent.contentsRect());
  const LayoutRect layoutArea{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  const int computed = ComputeLayout(table.records, layoutArea, [&](const LayoutRecord& record, std::string_view text) {
    return Measure(FontOf(table, record), text);
  });
  // A nonzero result from ComputeLayout returns before any control is created, moved or deleted.
  if (computed != 0) return computed;

  // Resizing keeps the controls already made for the existing records.
  table.controls.resize(table.records.size());
  bool failed = false;
  struct FittedButton {
    QPushButton* button;
    QFont font;
    int top;
  };
  std::vector<FittedButton> buttons;
  for (std::size_t i = 0; i < table.records.size(); ++i) {
    const LayoutRecord& record = table.records[i];
    QPointer<QWidget>& control = table.controls[i];
    if (record.Hidden()) {
      delete control.data();
      control = nullptr;
      continue;
    }
    if (control == nullptr) control = Create(record, FontOf(table, record), parent);
    if (control == nullptr) {
      failed = true;
      continue;
    }
    QRect placed(record.rect.left, record.rect.top, record.rect.Width(), record.rect.Height());
    // A combo box's height code is its dropped list; the box keeps its own height.
    if (qobject_cast<QComboBox*>(control.data()) != nullptr) placed.setHeight(control->sizeHint().height());
    if (auto* button = qobject_cast<QPushButton*>(control.data()))
      buttons.push_back({button, FitButtonText(*button, FontOf(table, record), placed.width()), placed.top()});
    control->setGeometry(placed);
  }
  // Buttons side by side keep one size: the smallest any of them needs.
  for (FittedButton& b : buttons) {
    QFont font = b.font;
    for (const FittedButton& other : buttons)
      if (other.top == b.top && QFontInfo(other.font).pixelSize() < QFontInfo(font).pixelSize()) font = other.font;
    b.button->setFont(font);
  }
  // A control that could not be created does not stop the others being placed, but the result is
  // then -1.
  return failed ? -1 : 0;
}

}  // namespace v2
