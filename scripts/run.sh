#!/usr/bin/env bash
# Sets up a fresh machine, builds, and starts Vellory2 with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" >/dev/null
exec "${VELLORY2_BUILD_DIR:-$root/build}/vellory2-cli" "$@"
