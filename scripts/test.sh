#!/usr/bin/env bash
# Sets up a fresh machine, builds, runs every test, then builds and checks
# the Debian package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELLORY2_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" -DVELLORY2_WERROR=ON
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
bash "$root/scripts/package.sh"
