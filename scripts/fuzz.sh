#!/usr/bin/env bash
# Builds the fuzz targets with clang++ into build-fuzz/ (or $VELLORY2_FUZZ_BUILD_DIR)
# and runs each one for SECONDS (default 10) over its seed corpus in fuzz/corpus/.
# The tree's corpus is only read: new inputs and crash files stay in the build
# directory (fuzz-work/<target>/). Exits non-zero when a target finds a fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELLORY2_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-10}
# libFuzzer ends without running destructors, so the targets' temporary
# sandboxes go below the build directory and are removed here.
export TMPDIR=$build/fuzz-work/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"

VELLORY2_BUILD_DIR="$build" bash "$root/scripts/build.sh" -DCMAKE_CXX_COMPILER=clang++ \
  -DVELLORY2_FUZZ=ON -DVELLORY2_CORE_ONLY=ON -DVELLORY2_TESTS=OFF

status=0
for corpus in "$root"/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  work=$build/fuzz-work/$name
  mkdir -p "$work/corpus" "$work/crashes"
  echo "== fuzz $name: $seconds s"
  # A single input running for 25 s counts as a hang.
  if "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=25 \
      -artifact_prefix="$work/crashes/" "$work/corpus" "$corpus" >"$work/log" 2>&1; then
    grep -E '^Done [0-9]+ runs' "$work/log" | tail -1 || true
  else
    tail -n 60 "$work/log"
    echo "fuzz $name: fault found; reproducer in $work/crashes/"
    status=1
  fi
done
rm -rf "$TMPDIR"
exit $status
