#include "engine/walk_path.h"

#include <gtest/gtest.h>

namespace v2 {
namespace {

const FileIdentity kRoot{1, 2};
const FileIdentity kA{1, 3};
const FileIdentity kB{1, 4};
const FileIdentity kOtherDevice{9, 2};  // the root's inode on another device
const FileIdentity kUnknown{};

TEST(WalkPath, HoldsTheDirectoriesDownToItAndNoOthers) {
  const WalkPath root = WalkPath::Start(kRoot);
  const WalkPath a = root.Down(kA);
  const WalkPath b = root.Down(kB);
  // A bind mount of the root below a: a loop.
  EXPECT_TRUE(a.Holds(kRoot));
  EXPECT_TRUE(a.Holds(kA));
  // The same directory reached on two paths side by side is walked both times.
  EXPECT_FALSE(a.Holds(kB));
  EXPECT_TRUE(b.Down(kA).Holds(kA));
  EXPECT_FALSE(b.Holds(kA));
  EXPECT_FALSE(a.Holds(kOtherDevice));
  // Going down never changes the path it came from.
  EXPECT_FALSE(root.Holds(kA));
}

TEST(WalkPath, UnknownIdentitiesAreNeverOnAPath) {
  // An entry that could not be read has no identity: no two of them are one directory.
  const WalkPath unknownRoot = WalkPath::Start(std::nullopt);
  EXPECT_FALSE(unknownRoot.Holds(kRoot));
  const WalkPath down = WalkPath::Start(kRoot).Down(kUnknown).Down(kA);
  EXPECT_FALSE(down.Holds(kUnknown));
  EXPECT_TRUE(down.Holds(kRoot));
  EXPECT_TRUE(down.Holds(kA));
  EXPECT_FALSE(WalkPath().Holds(kRoot));
}

}  // namespace
}  // namespace v2
