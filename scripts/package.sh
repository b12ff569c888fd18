#!/usr/bin/env bash
# Builds the Debian package from the build in build/ (or $VELLORY2_BUILD_DIR)
# and checks it: lintian without errors, then unpacked into a scratch root,
# where the programs must run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELLORY2_BUILD_DIR:-$root/build}
cd "$build"
rm -f vellory2_*_amd64.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
deb=$(ls vellory2_*_amd64.deb)
echo "== $deb =="
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

# Errors fail the check; warnings are shown.
lintian --tag-display-limit 0 "$deb" 2>&1 | tee lintian.log
if grep -q '^E:' lintian.log; then
  echo "lintian found errors in $deb" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch"
"$scratch/usr/bin/vellory2-cli" --version
status=0
"$scratch/usr/bin/quillon2" /VER >"$scratch/ver.out" || status=$?
cat "$scratch/ver.out"
if [ "$status" != 170 ] || ! grep -q "V2-98" "$scratch/ver.out"; then
  echo "quillon2 /VER from the package: status $status" >&2
  exit 1
fi
echo "$deb: checked"
