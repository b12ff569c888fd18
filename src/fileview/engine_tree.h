#pragma once
// One tree of the file view. A click on a row's check box, image or label
// toggles it, Space toggles the caret row, Ctrl+A selects every row at the
// caret's depth, Ctrl+U unselects all. While a step is busy it takes no keys.

#include <QTreeView>

#include "fileview/engine_tree_model.h"

namespace v2 {

class EngineTree : public QTreeView {
  Q_OBJECT

 public:
  explicit EngineTree(QWidget* parent = nullptr);

  EngineTreeModel& Model() { return model_; }
  // Fills the tree; afterwards collapses (1) or expands (2) as the options say.
  void Fill(std::unique_ptr<ViewList> list, int fillOptions, int displayMode);
  void SetBusy(bool busy) { busy_ = busy; }
  // The list row of the caret, or -1.
  long long CaretRow() const;
  void SetCaretRow(std::size_t row);
  void ToggleCaretOrRow(std::size_t row);
  // The rows' flags changed: repaint, and tell the view.
  void Changed();

 signals:
  // The selection or the caret changed.
  void SelectionEdited();
  void FocusTaken();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  EngineTreeModel model_;
  bool busy_ = false;
};

}  // namespace v2
