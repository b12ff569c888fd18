#pragma once
// A tree over one of the engine's lists, without a widget item per row: the
// parents and children are worked out once from the depths when the tree is
// filled, and every text, image and colour is made when a row is painted.

#include <QAbstractItemModel>
#include <QColor>
#include <QIcon>
#include <QPalette>

#include <cstdint>
#include <memory>
#include <vector>

#include "fileview/view_list.h"

namespace v2 {

class EngineTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit EngineTreeModel(QObject* parent = nullptr);

  // Shows `list` (null: empty) with the fill options and display mode;
  // the list stays owned by the model.
  void Fill(std::unique_ptr<ViewList> list, int fillOptions, int displayMode);
  void SetDisplayMode(int displayMode);
  void SetPalette(const QPalette& palette) { palette_ = palette; }
  ViewList* List() const { return list_.get(); }
  int DisplayMode() const { return mode_; }

  // The list row of an index and back.
  std::size_t RowOf(const QModelIndex& index) const { return static_cast<std::size_t>(index.internalId()); }
  QModelIndex IndexOf(std::size_t row) const;
  // Whether a row has rows below it (flag 16: shown with the open folder).
  bool Expandable(std::size_t row) const { return childCount_[row] != 0; }
  // Every row's flags changed (a select operation): repaint.
  void SelectionChanged();
  void RowChanged(std::size_t row);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  void Repaint();

 private:
  static constexpr std::uint32_t kRoot = UINT32_MAX;
  std::uint32_t Node(const QModelIndex& index) const;
  QColor TextColour(std::size_t row) const;

  std::unique_ptr<ViewList> list_;
  int fill_ = 0;
  int mode_ = 0;
  QPalette palette_;
  QIcon folder_, openFolder_, file_;
  // Per row: its parent (kRoot at the top) and its place there; its
  // children are children_[firstChild_[row] ...] (the top rows at the end).
  std::vector<std::uint32_t> parent_;
  std::vector<std::uint32_t> place_;
  std::vector<std::uint32_t> firstChild_;
  std::vector<std::uint32_t> childCount_;
  std::vector<std::uint32_t> children_;
};

}  // namespace v2
