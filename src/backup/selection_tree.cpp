/*
 * Keeps the selection dialog's directory list as one flat vector in display order, where a node's
 * descendants are the run of following nodes with a greater depth. ScanDirectories lists a
 * directory's subfolders in case-blind order, ExpandNode splices them in right after their parent,
 * and CollapseNode cuts that run out again. MarkTreeFromControlLines rebuilds the list from the
 * drive root. It then expands every ancestor of the directories named in the control file's first
 * Copy section, shallowest level first, so each named one that exists appears as a node and can be
 * checked.
 */
#include "backup/selection_tree.h"

#include <algorithm>

#include "backup/control_reader.h"
#include "platform/directory_list.h"
#include "platform/full_path.h"
#include "platform/text.h"

namespace v2 {

namespace {

// Compares ASCII letters without regard to case, so "apps" sorts before "Data".
bool LessNoCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return ToLowerAscii(x) < ToLowerAscii(y); });
}

// A path of a control-file line on the source drive, without a trailing backslash.
std::string OnSource(std::string_view token, char sourceLetter) {
  // Expects a token whose first character is the drive letter or '?'. The length test keeps a
  // drive root whole: with source C, "?:\Data\" becomes "C:\Data", but "?:\" stays "C:\".
  std::string path(token);
  path[0] = sourceLetter;
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

}  // namespace

std::optional<std::size_t> SelectionTree::Find(std::string_view path) const {
  // The first match in display order wins, and the scan is linear in the node count.
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (EqualsNoCase(nodes_[i].text, path)) return i;
  return std::nullopt;
}

int SelectionTree::ScanDirectories(std::vector<SelectionNode>& list, std::string_view path, int depth, bool checked,
                                   char sourceLetter) const {
  if (path.empty()) return 0;
  // Only the part before the first '/' is the directory; trailing blanks between it and the
  // options are dropped too.
  std::string dir(path.substr(0, path.find('/')));
  while (!dir.empty() && IsBlank(dir.back())) dir.pop_back();
  if (dir.empty()) return 0;
  if (dir[0] == '?') dir[0] = sourceLetter;
  const auto full = FullPath(files_, dir);
  if (!full) return 0;
  std::string prefix = *full;
  if (prefix.back() != '\\') prefix.push_back('\\');
  const auto host = files_.ToHost(prefix);
  if (!host) return 0;

  int added = 0;
  for (const Subdirectory& found : ListSubdirectories(*host)) {
    SelectionNode node;
    node.text = prefix + found.name;
    node.mayHoldFolders = found.mayHoldFolders;
    node.depth = depth;
    node.checked = checked;
    const auto same = [&](const SelectionNode& n) { return n.text == node.text; };
    // The duplicate test compares exact text. The insertion then goes before the first node that
    // sorts after the new one. A list kept in case-blind order stays in that order, and a new node
    // lands after any nodes equal to it.
    if (std::any_of(list.begin(), list.end(), same)) continue;
    const auto at =
        std::find_if(list.begin(), list.end(), [&](const SelectionNode& n) { return LessNoCase(node.text, n.text); });
    list.insert(at, std::move(node));
    ++added;
  }
  return added;
}

int SelectionTree::ExpandNode(std::size_t index, char sourceLetter) {
  if (index >= nodes_.size()) return 0;
  SelectionNode& node = nodes_[index];
  // The children are scanned into a list of their own, so they are sorted only among themselves
  // before being spliced in after the node.
  std::vector<SelectionNode> children;
  const int added = ScanDirectories(children, node.text, node.depth + 1, node.checked, sourceLetter);
  node.expanded = true;
  node.checked = false;
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::make_move_iterator(children.begin()),
                std::make_move_iterator(children.end()));
  return added;
}

int SelectionTree::CollapseNode(std::size_t index) {
  if (index >= nodes_.size()) return 0;
  const int depth = nodes_[index].depth;
  // Descendants are exactly the following nodes that are deeper than this one. Take a node at
  // depth 1 followed by two depth-2 nodes and then a depth-1 node: end stops at index + 3 and 2
  // nodes go.
  std::size_t end = index + 1;
  while (end < nodes_.size() && nodes_[end].depth > depth) ++end;
  nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
               nodes_.begin() + static_cast<std::ptrdiff_t>(end));
  nodes_[index].expanded = false;
  return static_cast<int>(end - index - 1);
}

void SelectionTree::MarkTreeFromControlLines(const ControlLines& lines, char sourceLetter, UnsavedChanges& changes) {
  nodes_.clear();
  ScanDirectories(nodes_, "?:\\", 1, false, sourceLetter);

  // The first Copy section names the directories.
  const ControlReading reading(lines);
  auto line = std::find_if(reading.Lines().begin(), reading.Lines().end(), [](const ReadLine& l) {
    return l.role == LineRole::kHeading && (l.actions & (1u << kCopy)) != 0;
  });
  // With no Copy section the tree is left as the bare root listing, and changes is not touched.
  if (line == reading.Lines().end()) return;

  struct Named {
    std::string path;  // on the source drive
    std::string options;
    int backslashes;
  };
  std::vector<Named> named;
  int deepest = 0;
  for (++line; line != reading.Lines().end() && line->role != LineRole::kHeading; ++line) {
    if (line->role != LineRole::kPath) continue;
    const std::string path = OnSource(line->token, sourceLetter);
    // The backslash count is the nesting, so "C:\Data\Mail\Old" has 3.
    const int count = static_cast<int>(std::count(path.begin(), path.end(), '\\'));
    deepest = std::max(deepest, count);
    named.push_back({path, line->extras, count});
  }

  for (SelectionNode& node : nodes_) node.checked = false;
  // The selection flag stays raised while the marking runs and reads false once it returns.
  changes.selection = true;

  // Open every directory on the way to a named one, level by level.
  for (int level = 2; level <= deepest; ++level) {
    for (const Named& n : named) {
      if (n.backslashes < level) continue;
      std::size_t cut = 0;
      // cut lands on the level-th backslash, so the prefix is the ancestor at depth level - 1. For
      // "C:\Data\Mail\Old", level 2 cuts at 7 giving "C:\Data", and level 3 cuts at 12 giving
      // "C:\Data\Mail". That node exists only because level 2 expanded its parent first.
      for (int k = 0; k < level; ++k) cut = n.path.find('\\', cut + (k > 0 ? 1 : 0));
      const auto at = Find(std::string_view(n.path).substr(0, cut));
      // The expanded test keeps an ancestor shared by several named paths from getting its
      // children spliced in twice.
      if (at && !nodes_[*at].expanded) ExpandNode(*at, sourceLetter);
    }
  }
  for (const Named& n : named) {
    const auto at = Find(n.path);
    // A named directory that no longer exists on the drive finds no node and is skipped without a
    // word.
    if (!at) continue;
    nodes_[*at].checked = true;
    nodes_[*at].options = n.options;
  }
  changes.selection = false;
}

}  // namespace v2
