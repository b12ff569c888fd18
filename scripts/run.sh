#!/usr/bin/env bash
# Sets up a fresh machine, builds, and starts Vellory2 with the given arguments
# (--home DIR, --drives MAP, then one command text, as vellory2-cli takes
# them). Without a display it says how to use vellory2-cli instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELLORY2_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
# The build's progress goes to stderr: a first build takes minutes, and a
# silent one looks hung.
[ -x "$build/vellory2" ] || echo "Building Vellory2 in $build (the first build takes a few minutes)..." >&2
bash "$root/scripts/build.sh" >&2
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/vellory2" "$@"
fi
cat >&2 <<TEXT
There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the
Vellory2 window cannot open. The same commands run without a window:

  $build/vellory2-cli --help
  $build/vellory2-cli --list-drives
  $build/vellory2-cli FILE=C:\\\\mine.ini SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE

${*:+With these arguments: $build/vellory2-cli $*
}vellory2-cli reads and writes the same Vellory2.ini and error log as the window.
TEXT
exit 1
