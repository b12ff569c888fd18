#!/usr/bin/env bash
# Formatting with the pinned clang-format, then clang-tidy's agreed checks
# (.clang-tidy) over every source in src/. Needs a configured build
# directory for compile_commands.json. `--fix-format` rewrites instead of
# checking.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELLORY2_BUILD_DIR:-$root/build}
# Pinned: another major version formats some lines differently.
format=clang-format-14
tidy=run-clang-tidy-14

cd "$root"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix-format" ]; then
  "$format" -i "${sources[@]}"
  exit 0
fi

echo "== formatting ($("$format" --version)) =="
if ! "$format" --dry-run --Werror "${sources[@]}"; then
  echo "Some files differ from .clang-format: run scripts/lint.sh --fix-format" >&2
  exit 1
fi

echo "== clang-tidy =="
[ -f "$build/compile_commands.json" ] || { echo "No $build/compile_commands.json: build first" >&2; exit 1; }
"$tidy" -p "$build" -quiet -j "$(nproc)" "^$root/src/.*\.cpp$" > "$build/clang-tidy.log" 2>&1 || {
  grep -E 'error:|warning:' -A3 "$build/clang-tidy.log" >&2
  echo "clang-tidy found the faults above (full output: $build/clang-tidy.log)" >&2
  exit 1
}
echo "clean"
