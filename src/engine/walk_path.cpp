/*
 * Records the directories of a walk as a chain of identities shared between paths, so a directory
 * met again on its own path can be found.
 */
#include "engine/walk_path.h"

namespace v2 {

namespace {

bool Known(const FileIdentity& identity) { return identity != FileIdentity{}; }

}  // namespace

WalkPath WalkPath::Start(const std::optional<FileIdentity>& root) { return root ? WalkPath().Down(*root) : WalkPath(); }

WalkPath WalkPath::Down(const FileIdentity& identity) const {
  WalkPath down;
  // An unknown identity adds no step, so the child path shares its parent's chain unchanged.
  down.last_ = Known(identity) ? std::make_shared<const Step>(Step{identity, last_}) : last_;
  return down;
}

bool WalkPath::Holds(const FileIdentity& identity) const {
  if (!Known(identity)) return false;
  for (const Step* step = last_.get(); step != nullptr; step = step->up.get())
    if (step->identity == identity) return true;
  return false;
}

}  // namespace v2
