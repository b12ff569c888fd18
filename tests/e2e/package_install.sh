#!/usr/bin/env bash
# cmake --install into a scratch root: every file where a desktop, man and
# bash-completion look for it, the desktop entry valid, the manual pages
# free of troff warnings, and the programs working from there.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/checks.bash"
[ -x "$build/vellory2" ] || { echo "package_install: no window build, skipped"; exit 0; }

root=$tmp/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$tmp/out" 2>"$tmp/err" || fail "cmake --install: $(cat "$tmp/err")"
usr=$root/usr

for file in bin/vellory2 bin/vellory2-cli bin/quillon2 \
  share/applications/vellory2.desktop share/icons/hicolor/scalable/apps/vellory2.svg \
  share/man/man1/vellory2.1.gz share/man/man1/vellory2-cli.1.gz share/man/man1/quillon2.1.gz \
  share/bash-completion/completions/vellory2-cli \
  share/doc/vellory2/README.md share/doc/vellory2/example-control.ini \
  share/doc/vellory2/copyright share/doc/vellory2/changelog.gz; do
  [ -s "$usr/$file" ] || fail "not installed: $file"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x$size/apps/vellory2.png
  file "$png" 2>/dev/null | grep -q "PNG image data, $size x $size" || fail "icon ${size}x$size: $(file "$png")"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/vellory2.desktop" >"$tmp/out" 2>&1 || fail "desktop entry: $(cat "$tmp/out")"
else
  fail "desktop-file-validate is missing (scripts/setup.sh installs it)"
fi

# man reads the installed, compressed pages; --warnings makes groff say what
# it could not set.
for page in vellory2 vellory2-cli quillon2; do
  MANWIDTH=80 man --warnings -E UTF-8 -l "$usr/share/man/man1/$page.1.gz" >"$tmp/$page.txt" 2>"$tmp/err"
  [ -s "$tmp/err" ] && fail "man $page: $(cat "$tmp/err")"
  for section in NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" "$tmp/$page.txt" || fail "man $page: no $section section"
  done
  wide=$(awk 'length($0) > 80' "$tmp/$page.txt")
  [ -z "$wide" ] || fail "man $page: wider than 80 columns: $wide"
done
# The quillon2 page's option list is the text quillon2 /? prints.
src=$(cd "$(dirname "$0")/../.." && pwd)/src
while IFS= read -r line; do
  [ -z "$line" ] || grep -qxF -- "$line" "$tmp/quillon2.txt" || fail "man quillon2 lacks: $line"
done <"$src/engine/engine_usage.txt"

# The installed programs run from where they were put.
"$usr/bin/vellory2-cli" --version >"$tmp/out" 2>&1 || fail "installed vellory2-cli --version"
"$usr/bin/quillon2" /VER >"$tmp/out" 2>&1
[ $? = 170 ] || fail "installed quillon2 /VER: $(cat "$tmp/out")"

finish package_install
