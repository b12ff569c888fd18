/*
 * Builds a Qt item model over a ViewList by turning the depths of its flat rows into parent links
 * once per Fill, then answers every index, parent and count query from flat arrays. Each index
 * carries its list row as its internal id, and its model row is that row's place among its
 * siblings. Text, icons and colours are made in data on each call from the list, the fill options
 * and the display-mode bits. Selection changes emit Repaint rather than a reset, since the flags
 * live in the list. Until the first Fill, rowCount answers 0.
 */
#include "fileview/engine_tree_model.h"

#include <QApplication>
#include <QStyle>

#include "fileview/extension_colours.h"

namespace v2 {

namespace {

QColor ColourOf(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

}  // namespace

EngineTreeModel::EngineTreeModel(QObject* parent) : QAbstractItemModel(parent) { palette_ = QApplication::palette(); }

void EngineTreeModel::Fill(std::unique_ptr<ViewList> list, int fillOptions, int displayMode) {
  // The reset brackets the swap of the list and of every table, so views drop indexes that name
  // rows of the old list.
  beginResetModel();
  list_ = std::move(list);
  fill_ = fillOptions;
  mode_ = displayMode;
  // Icons are made on the first fill and again whenever kFillImages asks for them, from the
  // current style's standard folder and file icons.
  if ((fillOptions & kFillImages) || folder_.isNull()) {
    QStyle* style = QApplication::style();
    folder_ = style->standardIcon(QStyle::SP_DirClosedIcon);
    openFolder_ = style->standardIcon(QStyle::SP_DirOpenIcon);
    file_ = style->standardIcon(QStyle::SP_FileIcon);
  }
  const std::size_t n = list_ ? list_->Size() : 0;
  // Every table is sized to the new list; slot n of childCount_ and firstChild_ stands for the
  // invisible root, which is also what Node gives an invalid index.
  parent_.assign(n, kRoot);
  place_.assign(n, 0);
  childCount_.assign(n + 1, 0);  // the last counts the top rows
  firstChild_.assign(n + 1, 0);
  // The parent of a row is the nearest earlier row one level up; a row
  // deeper than that by more than one goes below the deepest open row.
  std::vector<std::uint32_t> open;
  for (std::size_t row = 0; row < n; ++row) {
    // A depth below 1 is treated as 1. With depths 1,2,2,1,3, rows 1 and 2 go below row 0, row 3
    // goes to the top, and row 4, two levels deeper than row 3, goes below row 3 as the deepest
    // open row.
    const auto depth = static_cast<std::size_t>(std::max(1, list_->Depth(row)));
    // Cutting the stack to depth-1 entries leaves the open row one level up on top; a stack
    // already too short is kept whole.
    if (open.size() > depth - 1) open.resize(depth - 1);
    const std::uint32_t parent = open.empty() ? kRoot : open.back();
    parent_[row] = parent;
    std::uint32_t& count = childCount_[parent == kRoot ? n : parent];
    // place_ is the row's index among its parent's children in list order, and becomes the model
    // row of its index.
    place_[row] = count++;
    open.push_back(static_cast<std::uint32_t>(row));
  }
  // Prefix sums give each parent a slice of children_: in the example childCount_ is 2,0,0,1,0
  // with 2 at the top, so firstChild_ is 0,2,2,2,3,3.
  std::uint32_t next = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    firstChild_[i] = next;
    next += childCount_[i];
  }
  children_.assign(n, 0);
  // The second pass fills each slice in list order, giving children_ = 1,2,4,0,3 for the example.
  for (std::size_t row = 0; row < n; ++row) {
    const std::uint32_t parent = parent_[row];
    children_[firstChild_[parent == kRoot ? n : parent] + place_[row]] = static_cast<std::uint32_t>(row);
  }
  endResetModel();
}

void EngineTreeModel::SetDisplayMode(int displayMode) {
  mode_ = displayMode;
  SelectionChanged();
}

void EngineTreeModel::SelectionChanged() {
  // Painting asks for what it shows: the views repaint what is visible,
  // not the whole list.
  emit Repaint();
}

void EngineTreeModel::RowChanged(std::size_t row) {
  const QModelIndex index = IndexOf(row);
  emit dataChanged(index, index);
}

std::uint32_t EngineTreeModel::Node(const QModelIndex& index) const {
  // An invalid index means the root, kept in slot n of the count tables.
  return index.isValid() ? static_cast<std::uint32_t>(index.internalId()) : static_cast<std::uint32_t>(parent_.size());
}

QModelIndex EngineTreeModel::IndexOf(std::size_t row) const {
  if (row >= parent_.size()) return {};
  // The model row is the place among siblings, while the internal id keeps the list row so RowOf
  // can read it back.
  return createIndex(static_cast<int>(place_[row]), 0, static_cast<quintptr>(row));
}

QModelIndex EngineTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const std::uint32_t node = Node(parent);
  // Rows past the parent's child count, like any column but 0, give an invalid index.
  if (static_cast<std::uint32_t>(row) >= childCount_[node]) return {};
  return createIndex(row, 0, static_cast<quintptr>(children_[firstChild_[node] + static_cast<std::uint32_t>(row)]));
}

QModelIndex EngineTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const std::uint32_t parent = parent_[RowOf(child)];
  return parent == kRoot ? QModelIndex() : IndexOf(parent);
}

int EngineTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  // Before the first fill a layout (a font change) may already ask.
  const auto node = Node(parent);
  return node < childCount_.size() ? static_cast<int>(childCount_[node]) : 0;
}

int EngineTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool EngineTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

Qt::ItemFlags EngineTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Not selectable in the view's sense: the selection is the list's own bits.
  Qt::ItemFlags f = Qt::ItemIsEnabled;
  // Rows without children tell the view it need not ask for any.
  if (!Expandable(RowOf(index))) f |= Qt::ItemNeverHasChildren;
  return f;
}

QColor EngineTreeModel::TextColour(std::size_t row) const {
  // Directories take the fixed directory colour before any extension is looked at; a name with no
  // known extension falls back to the palette's text colour.
  if (list_->IsDirectory(row)) return ColourOf(kDirectoryColour);
  if (const auto colour = ExtensionColour(list_->Name(row))) return ColourOf(*colour);
  return palette_.color(QPalette::Text);
}

QVariant EngineTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !list_) return {};
  const std::size_t row = RowOf(index);
  if (!list_->Holds(row)) return {};
  // Bit 1 of the row's flags is the selection; mode bit 4 picks extension colours and bit 2
  // highlights selected rows.
  const bool selected = (list_->Flags(row) & 1) != 0;
  const bool colour = (mode_ & 4) != 0, highlight = (mode_ & 2) != 0;
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(list_->Text(row, fill_));
    case Qt::DecorationRole:
      // Mode bit 8 turns images on; a directory with children shows the open folder, any other
      // directory the closed one.
      if (!(mode_ & 8)) return {};
      if (!list_->IsDirectory(row)) return file_;
      return Expandable(row) ? openFolder_ : folder_;
    case Qt::CheckStateRole:
      // Mode bit 1 shows a check box that mirrors the selection.
      if (!(mode_ & 1)) return {};
      return selected ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
      // A highlighted selected row in colour mode is drawn inverted: the Base colour on the row's
      // own text colour, so a selected .txt file shows Base over its group's colour.
      if (selected && highlight)
        return colour ? palette_.color(QPalette::Base) : palette_.color(QPalette::HighlightedText);
      return colour ? TextColour(row) : palette_.color(QPalette::Text);
    case Qt::BackgroundRole:
      if (selected && highlight) return colour ? TextColour(row) : palette_.color(QPalette::Highlight);
      return {};
    default: return {};
  }
}

}  // namespace v2
