#pragma once
// What a tree of the file view shows: the rows of one of the engine's lists,
// each with its depth (1 for the top; the nearest earlier row one level up
// is its parent), its selection flags and its text.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_item_list.h"
#include "engine/engine_options.h"
#include "platform/volume.h"

namespace v2 {

// A row's provisional mark, beside the engine's selection bits 1 and 2;
// cleared by every unselect.
inline constexpr std::uint32_t kViewMarked = 8;

// Fill options of a tree.
enum FillOption : int {
  kFillCollapse = 1,
  kFillExpand = 2,
  kFillImages = 4,    // (re)create the images and apply the display mode
  kFillLastPart = 8,  // only the last path component below the top
  kFillListing = 16,  // the listing line instead of the name
};

class ViewList {
 public:
  virtual ~ViewList() = default;

  std::size_t Size() const { return depths_.size(); }
  int Depth(std::size_t row) const { return depths_[row]; }
  // Whether the row still stands for an item: a new run empties the
  // engine's lists while the tree still shows the last ones.
  virtual bool Holds(std::size_t row) const { return row < Size(); }
  virtual std::uint32_t& Flags(std::size_t row) = 0;
  std::uint32_t Flags(std::size_t row) const { return const_cast<ViewList*>(this)->Flags(row); }
  // A directory (or a directory's header): folder images and its colour.
  virtual bool IsDirectory(std::size_t row) const = 0;
  // The name whose extension picks the colour.
  virtual std::string_view Name(std::size_t row) const = 0;
  virtual std::string Text(std::size_t row, int fillOptions) const = 0;
  // The full path, for the selected-file line.
  virtual std::string FullPath(std::size_t row) const = 0;

 protected:
  std::vector<std::uint16_t> depths_;
};

// An engine item list (the files or the reference listing); items taken out
// of the list (moved or deleted) are not shown.
class ItemViewList final : public ViewList {
 public:
  using VolumeOf = std::function<std::optional<VolumeInfo>(char letter)>;
  // `kind` names the headers ("Files", "Reference/Copy To").
  ItemViewList(EngineItemList& items, const EngineOptions& options, std::string kind, VolumeOf volume);

  bool Holds(std::size_t row) const override { return row < Size() && index_[row] < items_.Size(); }
  std::uint32_t& Flags(std::size_t row) override { return Item(row).flags; }
  bool IsDirectory(std::size_t row) const override;
  std::string_view Name(std::size_t row) const override;
  std::string Text(std::size_t row, int fillOptions) const override;
  std::string FullPath(std::size_t row) const override;
  // The index in the engine's list.
  std::size_t ItemIndex(std::size_t row) const { return index_[row]; }

 private:
  EngineItem& Item(std::size_t row) const { return items_[index_[row]]; }
  std::string HeaderLine(const EngineItem& item, bool top) const;

  EngineItemList& items_;
  const EngineOptions& options_;
  std::string kind_;
  VolumeOf volume_;
  std::vector<std::uint32_t> index_;
};

// Text lines (the excludes under their header, the settings list).
class LineViewList final : public ViewList {
 public:
  // With a header, the lines go one level below it.
  LineViewList(std::vector<std::string> lines, std::optional<std::string> header);

  std::uint32_t& Flags(std::size_t row) override { return flags_[row]; }
  bool IsDirectory(std::size_t) const override { return false; }
  std::string_view Name(std::size_t) const override { return {}; }
  std::string Text(std::size_t row, int) const override { return lines_[row]; }
  std::string FullPath(std::size_t row) const override { return lines_[row]; }

 private:
  std::vector<std::string> lines_;
  std::vector<std::uint32_t> flags_;
};

// The listing's column heading ("Name.Ext    Size    Attr   Date Time").
std::string ColumnHeading(const EngineOptions& options);

}  // namespace v2
