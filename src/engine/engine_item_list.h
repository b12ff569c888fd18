#pragma once
// The items a run lists, in listing order, for the file view and the action
// step. Each directory listed opens with a header item; entries refer to
// their directory by index, so an item carries only its own name.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_entry.h"

namespace v2 {

enum EngineItemFlag : std::uint32_t {
  kItemSelected = 1,
  kItemSelected2 = 2,  // cleared together with kItemSelected after a copy
  kItemCopy = 256,
  kItemDelete = 512,
  kItemChangeAttributes = 1024,
  // The Copy To entry of this name differs in case only: the copy renames
  // it to this name first.
  kItemCaseRename = 1u << 15,
  kItemHeader = 1u << 16,   // a directory header, not an entry
  kItemRemoved = 1u << 17,  // taken out of the list (moved or deleted)
};

// A directory whose entries were listed.
struct ListedDirectory {
  std::string spec;       // "C:\DATA\SUB\*.DOC"
  std::string directory;  // "C:\DATA\SUB\" : an entry's path is this and its name
  std::string target;     // the current reference directory ("E:\BAK\SUB\"); empty without one
  // The target's host path, its names below the Reference/Copy To root
  // exactly as the source spells them; empty: look the target up.
  std::string targetHost;
};

struct EngineItem {
  EngineEntry entry;  // a header's entry is empty
  std::uint32_t flags = 0;
  std::uint32_t directory = 0;  // index into the list's directories

  bool IsHeader() const { return (flags & kItemHeader) != 0; }
  bool Has(std::uint32_t flag) const { return (flags & flag) == flag; }
};

class EngineItemList {
 public:
  // Opens a directory: its header item follows at the end of the list.
  std::uint32_t AddDirectory(ListedDirectory directory);
  void AddEntry(EngineEntry entry, std::uint32_t flags);
  // Marks an item as gone; indices of the others stay valid.
  void Remove(std::size_t index) { items_[index].flags |= kItemRemoved; }
  void Clear();

  std::size_t Size() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  EngineItem& operator[](std::size_t i) { return items_[i]; }
  const EngineItem& operator[](std::size_t i) const { return items_[i]; }
  const std::deque<EngineItem>& Items() const { return items_; }
  std::deque<EngineItem>& Items() { return items_; }
  const ListedDirectory& DirectoryOf(const EngineItem& item) const { return directories_[item.directory]; }
  const std::vector<ListedDirectory>& Directories() const { return directories_; }

  // "C:\DATA\SUB\file.txt", and its place in the copy target ("" without one).
  std::string SourcePath(const EngineItem& item) const;
  std::string TargetPath(const EngineItem& item) const;
  // "%s  (Files)" with the directory's spec; the reference list's headers
  // say "Reference/Copy To".
  std::string HeaderText(const EngineItem& item, std::string_view kind = "Files") const;

 private:
  // A deque, not a vector: growing never holds the old and the new block of
  // a large list at once, so the peak stays near the list's own size.
  std::deque<EngineItem> items_;
  std::vector<ListedDirectory> directories_;
};

}  // namespace v2
