/*
 * Builds the run's item list by appending only. AddDirectory stores the directory and appends its
 * header, and each later AddEntry is tagged with the most recently added directory, so entries
 * must follow their own directory's AddDirectory. Paths and header text are rebuilt from the
 * directory record an item points to.
 */
#include "engine/engine_item_list.h"

#include "platform/text.h"

namespace v2 {

std::uint32_t EngineItemList::AddDirectory(ListedDirectory directory) {
  const auto index = static_cast<std::uint32_t>(directories_.size());
  directories_.push_back(std::move(directory));
  EngineItem header;
  header.flags = kItemHeader;
  header.directory = index;
  items_.push_back(std::move(header));
  return index;
}

void EngineItemList::AddEntry(EngineEntry entry, std::uint32_t flags) {
  EngineItem item;
  item.entry = std::move(entry);
  item.flags = flags;
  item.directory = directories_.empty() ? 0 : static_cast<std::uint32_t>(directories_.size() - 1);
  items_.push_back(std::move(item));
}

void EngineItemList::Clear() {
  // Swapping with empty containers releases their storage, which clear() need not do.
  std::deque<EngineItem>().swap(items_);
  std::vector<ListedDirectory>().swap(directories_);
}

std::string EngineItemList::SourcePath(const EngineItem& item) const {
  if (item.IsHeader()) return directories_[item.directory].directory;
  return directories_[item.directory].directory + item.entry.name;
}

std::string EngineItemList::TargetPath(const EngineItem& item) const {
  const std::string& target = directories_[item.directory].target;
  // Without a target an entry's target path stays empty rather than becoming its bare name; a
  // header yields the target directory itself.
  if (target.empty() || item.IsHeader()) return target;
  return target + item.entry.name;
}

std::string EngineItemList::HeaderText(const EngineItem& item, std::string_view kind) const {
  return Format("%s  (%.*s)", directories_[item.directory].spec.c_str(), int(kind.size()), kind.data());
}

}  // namespace v2
