#pragma once
// What a path names: the answer of the file tests.

namespace v2 {

enum class PathKind {
  kMissing,  // nothing reachable there (no drive, an empty path)
  kFile,     // anything but a directory: a FIFO or device too
  kDirectory,
};

}  // namespace v2
