#pragma once
// The state of one tagged-file reference while it runs: which file, which
// lines, how many deliveries remain, and the flow commands' loop and call
// bookkeeping. TaggedFile::Open fills it; the delivery cycle and the
// flow commands move it on.

#include <array>
#include <string>

namespace v2 {

struct TaggedFileContext {
  static constexpr int kLoopCount = 4;     // FLOOP counters 0 to 3
  static constexpr int kMaxCallDepth = 4;  // FCALL nesting

  std::string fileName;   // empty: the input is plain text, not a reference
  long startLine = 1;     // first line of the range, 1-based
  long endLine = 1;       // last line of the range
  long currentLine = 1;   // line to be read next
  long lastLineRead = 0;  // for messages and the tracking file
  long count = 1;         // deliveries this run, adjusted by flow commands
  long delivered = 0;     // lines handed on so far
  std::array<long, kLoopCount> loopCounters{};
  int callDepth = 0;
  std::array<long, kMaxCallDepth> returnLines{};

  bool HasFile() const { return !fileName.empty(); }
};

}  // namespace v2
