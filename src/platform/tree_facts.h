#pragma once
// What a restore needs to know of the entries of a tree: their kind, size
// and modification time, read relative to open directories without
// following any symbolic link.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace v2 {

struct EntryFacts {
  enum Kind { kFile, kLink, kDirectory, kOther };
  Kind kind = kOther;
  std::uint64_t size = 0;  // a link's: the length of its target
  struct timespec writeTime {};
};

// The facts of `name` in `dir`; ENOENT when there is no such entry.
int EntryFactsAt(int dir, const std::string& name, EntryFacts& facts);

// Visits every entry below `dir` (a directory before what it holds, names
// in byte order), its path relative to `dir` with '/'. A visit that returns
// false for a directory skips what it holds. The first error met (a folder
// that cannot be read); what could be read is visited all the same.
using TreeVisit = std::function<bool(const std::string& relative, const EntryFacts& facts)>;
int WalkTreeAt(int dir, const TreeVisit& visit);

}  // namespace v2
