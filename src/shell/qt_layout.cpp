#include "shell/qt_layout.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/text.h"

namespace v2 {

namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

const QFont& FontOf(const LayoutTable& table, const LayoutRecord& record) {
  if (record.font >= 0 && static_cast<std::size_t>(record.font) < table.fonts.size())
    return table.fonts[static_cast<std::size_t>(record.font)];
  return table.defaultFont;
}

}  // namespace

TextSize Win32CWinEx::Measure(const QFont& font, std::string_view text) {
  const QSize size = QFontMetrics(font).size(Qt::TextSingleLine, Text(text));
  return {size.width(), size.height()};
}

QWidget* Win32CWinEx::Create(const LayoutRecord& record, const QFont& font, QWidget& parent) {
  QWidget* control = nullptr;
  const std::string& kind = record.className;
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
  control->show();
  return control;
}

int Win32CWinEx::LayoutTable(struct LayoutTable& table, QWidget& parent, std::optional<QRect> rect) {
  const QRect area = rect.value_or(parent.contentsRect());
  const LayoutRect layoutArea{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  const int computed = ComputeLayout(table.records, layoutArea, [&](const LayoutRecord& record, std::string_view text) {
    return Measure(FontOf(table, record), text);
  });
  if (computed != 0) return computed;

  table.controls.resize(table.records.size());
  bool failed = false;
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
    control->setGeometry(placed);
  }
  return failed ? -1 : 0;
}

}  // namespace v2
