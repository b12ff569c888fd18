#!/usr/bin/env bash
# The engine benchmark still runs (a tiny tree, each command once).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bash "$root/bench/engine.sh" --smoke "${1:?build directory}"
