#pragma once
// What a copy reports as it goes, and its own failure code.

#include <cstdint>
#include <functional>

namespace v2 {

// The source changed while it was copied, on both tries (not an errno).
inline constexpr int kCopySourceChanged = -6;
// The source is a symlink and the target's file system holds none (not an errno).
inline constexpr int kCopyLinkNotHeld = -7;

// Called with the bytes done and the total, at the start and after every
// chunk; returning false cancels.
using CopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

}  // namespace v2
