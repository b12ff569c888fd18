#include "fileview/engine_tree.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "fileview/list_selection.h"

namespace v2 {

EngineTree::EngineTree(QWidget* parent) : QTreeView(parent), model_(this) {
  // Fixed pitch, so that the size, attribute and date columns of the lines line up.
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setModel(&model_);
  header()->hide();
  // Every row one line high: the view then lays out 100,000 rows without
  // asking each for its size.
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::NoSelection);
  setExpandsOnDoubleClick(false);
  setIconSize(QSize(16, 16));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  connect(&model_, &EngineTreeModel::Repaint, this, [this] { viewport()->update(); });
}

void EngineTree::Fill(std::unique_ptr<ViewList> list, int fillOptions, int displayMode) {
  model_.Fill(std::move(list), fillOptions, displayMode);
  if ((fillOptions & 3) == kFillExpand) expandAll();
  if ((fillOptions & 3) == kFillCollapse) collapseAll();
  if (model_.rowCount() > 0) setCurrentIndex(model_.index(0, 0));
}

long long EngineTree::CaretRow() const {
  const QModelIndex caret = currentIndex();
  return caret.isValid() ? static_cast<long long>(model_.RowOf(caret)) : -1;
}

void EngineTree::SetCaretRow(std::size_t row) {
  const QModelIndex index = model_.IndexOf(row);
  if (!index.isValid()) return;
  setCurrentIndex(index);
  scrollTo(index);
}

void EngineTree::Changed() {
  viewport()->update();
  emit SelectionEdited();
}

void EngineTree::ToggleCaretOrRow(std::size_t row) {
  ViewList* list = model_.List();
  if (list == nullptr || row >= list->Size()) return;
  ToggleRow(*list, row);
  setCurrentIndex(model_.IndexOf(row));
  Changed();
}

void EngineTree::keyPressEvent(QKeyEvent* event) {
  if (busy_) return event->accept();
  ViewList* list = model_.List();
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  if (event->key() == Qt::Key_Space && !ctrl) {
    if (CaretRow() >= 0) ToggleCaretOrRow(static_cast<std::size_t>(CaretRow()));
    return event->accept();
  }
  if (ctrl && event->key() == Qt::Key_A && list != nullptr) {
    if (CaretRow() >= 0) SelectDepth(*list, list->Depth(static_cast<std::size_t>(CaretRow())));
    Changed();
    return event->accept();
  }
  if (ctrl && event->key() == Qt::Key_U && list != nullptr) {
    FullUnselect(*list);
    Changed();
    return event->accept();
  }
  const long long before = CaretRow();
  QTreeView::keyPressEvent(event);
  if (CaretRow() != before) emit SelectionEdited();
}

void EngineTree::keyReleaseEvent(QKeyEvent* event) {
  // The release of Space must not act a second time.
  if (busy_ || event->key() == Qt::Key_Space) return event->accept();
  QTreeView::keyReleaseEvent(event);
}

void EngineTree::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const QModelIndex index = indexAt(at);
  // On the check box, the image or the label: toggle. The branch arrow to
  // the left of the row expands or collapses as usual.
  if (!busy_ && event->button() == Qt::LeftButton && index.isValid() && visualRect(index).contains(at)) {
    setFocus(Qt::MouseFocusReason);
    ToggleCaretOrRow(model_.RowOf(index));
    return event->accept();
  }
  QTreeView::mousePressEvent(event);
}

void EngineTree::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click toggles once more, as two clicks do.
  mousePressEvent(event);
}

void EngineTree::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  emit FocusTaken();
}

}  // namespace v2
