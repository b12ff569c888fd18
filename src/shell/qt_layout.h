#pragma once
// The layout engine's window side: lays a table out in a parent widget and
// creates, moves and destroys the child controls its records describe.

#include <QFont>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QWidget>

#include <optional>
#include <vector>

#include "shell/layout_table.h"

namespace v2 {

struct LayoutTable {
  std::vector<LayoutRecord> records;
  std::vector<QFont> fonts;  // record.font indexes these
  QFont defaultFont;
  std::vector<QPointer<QWidget>> controls;  // one per record once laid out
};

class QtLayout {
 public:
  // Static text centred (the one style bit the tables use).
  static constexpr std::uint32_t kCentred = 1;

  // Lays the table out in `rect` (default: the parent's client area): -1
  // when the rectangle is empty (or a control could not be created; the
  // layout still completes then), 1 for an empty table, otherwise 0. A record
  // with width or height code 0 has no control (an existing one is
  // destroyed); others are moved and sized, or created.
  static int LayoutTable(LayoutTable& table, QWidget& parent, std::optional<QRect> rect = std::nullopt);

  // The text's extent in a font, as the text-relative codes measure it.
  static TextSize Measure(const QFont& font, std::string_view text);

 private:
  static QWidget* Create(const LayoutRecord& record, const QFont& font, QWidget& parent);
  // The button's font, made smaller where its text would touch the frame at `width`.
  static QFont FitButtonText(const QPushButton& button, const QFont& font, int width);
};

}  // namespace v2
