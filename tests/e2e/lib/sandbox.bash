# Sourced by the end-to-end scripts with the build directory as $1: the
# programs, a temporary directory removed on exit, and a program directory
# inside it, so the real home is never touched. No drive table and no preset
# engine options are inherited from the caller.
set -u
build=$(cd "${1:?build directory}" && pwd)
cli=$build/vellory2-cli
q=$build/quillon2
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
export VELLORY2_HOME="$tmp/home"
unset VELLORY2_DRIVES Vellory2CMD
mkdir -p "$VELLORY2_HOME"
