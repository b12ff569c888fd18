/*
 * Walks a directory tree depth first through open descriptors, reporting each entry's kind, size
 * and write time as read without following links. Walk sorts each directory's names, reads each
 * entry with EntryFactsAt, hands the facts to the visitor and descends only into directories the
 * visitor accepts, carrying the first error up.
 */
#include "platform/tree_facts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/directory_enumerator.h"
#include "platform/unique_fd.h"

namespace v2 {

namespace {

int Walk(int dir, const std::string& prefix, const TreeVisit& visit) {
  std::vector<std::string> names = DirectoryNames(dir);
  std::sort(names.begin(), names.end());
  int first = 0;
  for (const std::string& name : names) {
    EntryFacts facts;
    if (const int err = EntryFactsAt(dir, name, facts); err != 0) {
      // An entry removed since the listing is no error.
      if (first == 0 && err != ENOENT) first = err;
      continue;
    }
    const std::string relative = prefix + name;
    // A false visit, or any kind but a directory, ends the work for this entry.
    if (!visit(relative, facts) || facts.kind != EntryFacts::kDirectory) continue;
    UniqueFd sub(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // An unopenable subdirectory gives its errno, and the walk goes on with its siblings.
    const int err = sub.valid() ? Walk(sub.get(), relative + "/", visit) : errno;
    if (first == 0) first = err;
  }
  return first;
}

}  // namespace

int EntryFactsAt(int dir, const std::string& name, EntryFacts& facts) {
  struct stat st {};
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  facts.kind = S_ISREG(st.st_mode)   ? EntryFacts::kFile
               : S_ISLNK(st.st_mode) ? EntryFacts::kLink
               : S_ISDIR(st.st_mode) ? EntryFacts::kDirectory
                                     : EntryFacts::kOther;
  // A directory's size is reported as 0.
  facts.size = facts.kind == EntryFacts::kDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
  facts.writeTime = st.st_mtim;
  return 0;
}

int WalkTreeAt(int dir, const TreeVisit& visit) { return Walk(dir, "", visit); }

}  // namespace v2
