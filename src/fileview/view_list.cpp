/*
 * Builds the row lists behind the file view's trees. ItemViewList walks an engine item list once,
 * skipping removed items, and records each kept item's index and a depth taken from how the header
 * directories nest; its text comes from the engine list, the listing format or a volume line for
 * drive roots. LineViewList wraps plain strings, optionally under one header, with flags of its
 * own. ColumnHeading joins the listing's column names in the order the listing format gives.
 */
#include "fileview/view_list.h"

#include "engine/listing_format.h"
#include "platform/text.h"

namespace v2 {

std::string ColumnHeading(const EngineOptions& options) {
  std::string line;
  const std::string order = ListingFormat(options).ColumnOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    // No gap before the first column, four spaces before the second and three before later ones:
    // order NSHD gives Name.Ext    Size   Attr   Date Time.
    line += i == 0 ? "" : (i == 1 ? "    " : "   ");
    switch (order[i]) {
      case 'N':
      case 'E': line += "Name.Ext"; break;
      case 'S': line += "Size"; break;
      case 'H': line += "Attr"; break;
      case 'D': line += "Date Time"; break;
    }
  }
  return line;
}

ItemViewList::ItemViewList(EngineItemList& items, const EngineOptions& options, std::string kind, VolumeOf volume)
    : items_(items), options_(options), kind_(std::move(kind)), volume_(std::move(volume)) {
  index_.reserve(items.Size());
  depths_.reserve(items.Size());
  // A header goes below the nearest earlier header whose directory holds its
  // own; entries go below their header.
  std::vector<std::string_view> open;
  // Depth of the latest header; entries before any header get depth 1.
  std::uint16_t headerDepth = 0;
  for (std::size_t i = 0; i < items.Size(); ++i) {
    const EngineItem& item = items[i];
    if (item.flags & kItemRemoved) continue;
    std::uint16_t depth;
    if (item.IsHeader()) {
      const std::string_view directory = items.DirectoryOf(item).directory;
      // Headers are popped until the top one is a strictly shorter prefix of this directory, so
      // C:\A then C:\A\B gives depths 1 and 2, and a following C:\C empties the stack and is at
      // depth 1 again.
      while (!open.empty() && !(directory.size() > open.back().size() && directory.starts_with(open.back())))
        open.pop_back();
      open.push_back(directory);
      // Capped so the depth stays within 16 bits.
      depth = headerDepth = static_cast<std::uint16_t>(std::min<std::size_t>(open.size(), 60000));
    } else {
      depth = static_cast<std::uint16_t>(headerDepth + 1);
    }
    index_.push_back(static_cast<std::uint32_t>(i));
    depths_.push_back(depth);
  }
}

bool ItemViewList::IsDirectory(std::size_t row) const {
  const EngineItem& item = Item(row);
  // Dot directory entries count as files here, while headers always count as directories.
  return item.IsHeader() || (item.entry.IsDirectory() && !item.entry.IsDotDir());
}

std::string_view ItemViewList::Name(std::size_t row) const { return Item(row).entry.name; }

std::string ItemViewList::HeaderLine(const EngineItem& item, bool top) const {
  const ListedDirectory& directory = items_.DirectoryOf(item);
  // A drive root shows its volume: label, file system and the column heading.
  if (top && directory.directory.size() < 7 && directory.directory.find(":\\") != std::string::npos) {
    std::optional<VolumeInfo> volume;
    if (volume_) volume = volume_(directory.directory[0]);
    // Without volume data, or with an empty label, the label reads No Volume Label and the file
    // system stays empty.
    const std::string label = volume && !volume->label.empty() ? volume->label : "No Volume Label";
    const std::string system = volume ? volume->fileSystem : "";
    return Format("%s (%s: %s)   %s", directory.spec.c_str(), label.c_str(), system.c_str(),
                  ColumnHeading(options_).c_str());
  }
  return items_.HeaderText(item, kind_);
}

std::string ItemViewList::Text(std::size_t row, int fillOptions) const {
  const EngineItem& item = Item(row);
  // A header is top when it is the first row or at depth 1.
  if (item.IsHeader()) return HeaderLine(item, row == 0 || depths_[row] == 1);
  // kFillListing wins over kFillLastPart; with neither, the full source path is shown.
  if (fillOptions & kFillListing) return ListingFormat(options_).Line(item.entry, items_.DirectoryOf(item).directory);
  if (fillOptions & kFillLastPart) return item.entry.name;
  return items_.SourcePath(item);
}

std::string ItemViewList::FullPath(std::size_t row) const { return items_.SourcePath(Item(row)); }

LineViewList::LineViewList(std::vector<std::string> lines, std::optional<std::string> header) {
  // A header is used only when there are lines: it takes depth 1 and the lines depth 2; otherwise
  // every line is at the top.
  if (header && !lines.empty()) {
    lines.insert(lines.begin(), std::move(*header));
    depths_.assign(lines.size(), 2);
    depths_[0] = 1;
  } else {
    depths_.assign(lines.size(), 1);
  }
  lines_ = std::move(lines);
  flags_.assign(lines_.size(), 0);
}

}  // namespace v2
