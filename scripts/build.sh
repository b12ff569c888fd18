#!/usr/bin/env bash
# Configures and builds into build/ (or $VELLORY2_BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELLORY2_BUILD_DIR:-$root/build}
launcher=()
# ccache keeps rebuilds in several work trees cheap; the build does not need it.
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # Paths relative to the work tree, and no work-tree path in the hash, so work trees share hits.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/$(echo "$root" | cut -d/ -f2)} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
