#pragma once
// The directories from a walk's start down to the one being read, by
// identity. A directory met again on its own path (a bind mount of one of
// its ancestors) is a loop, and a walk into it would never end; the same
// directory reached on two different paths (two bind mounts side by side)
// is no loop and is walked both times.

#include <memory>
#include <optional>

#include "platform/directory_enumerator.h"

namespace v2 {

class WalkPath {
 public:
  // A path that holds nothing, as where the start cannot be read.
  WalkPath() = default;
  static WalkPath Start(const std::optional<FileIdentity>& root);

  // The path one level down, into a directory of this identity.
  WalkPath Down(const FileIdentity& identity) const;
  // Whether a directory of this identity lies on the path. An unknown
  // identity (all zero: the entry could not be read) never does.
  bool Holds(const FileIdentity& identity) const;

 private:
  struct Step {
    FileIdentity identity;
    std::shared_ptr<const Step> up;
  };
  // Shared: the nodes a walk keeps pending share their parents' steps.
  std::shared_ptr<const Step> last_;
};

}  // namespace v2
