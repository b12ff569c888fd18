#!/usr/bin/env bash
# A tree deeper than the system's path limit (4096 bytes): what lies beyond
# it cannot be read, and the run says so instead of looking whole.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
mkdir -p "$tmp/c/ctl" "$tmp/c/Data" "$tmp/e"
failures=0
fail() {
  echo "FAIL $1"
  sed 's/d\{20,\}/d.../g; s/^/  /' "$tmp/err"
  failures=$((failures + 1))
}

echo top >"$tmp/c/Data/top.txt"
# Twenty levels of 250-character names, each made from the one above.
(cd "$tmp/c/Data" && name=$(printf 'd%.0s' $(seq 250)) &&
  for _ in $(seq 20); do mkdir "$name" && cd "$name" || exit 1; done && echo leaf >leaf.txt) || exit 1
too_long='Path too long, not read: "C:\Data\ddd'

timeout 60 "$q" 'C:\Data' /s >"$tmp/out" 2>"$tmp/err"
status=$?
[ "$status" = 32 ] || fail "listing: status $status (want 32)"
[ "$(grep -c "^Path too long" "$tmp/err")" = 1 ] && grep -qF "$too_long" "$tmp/err" || fail "listing: message"
grep -q '^top.txt' "$tmp/out" || fail "listing: top.txt not listed"

printf '[D.EXE]\r\n"?:\\ctl"\r\n\r\n[Mkdir Copy Delete]\r\n"?:\\Data"\r\n' >"$tmp/c/ctl/mine.ini"
timeout 60 setsid "$cli" 'FILE=C:\ctl\mine.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE EXIT \
  </dev/null >"$tmp/out" 2>"$tmp/err"
status=$?
[ "$status" = 1 ] || fail "backup: status $status (want 1)"
grep -qxF 'Execute: Verify, Make, Copy, Delete for Source C -> Backup E Failed!' "$tmp/out" || fail "backup: not failed"
grep -qF "$too_long" "$tmp/err" || fail "backup: message"
[ "$(cat "$tmp/e/Data/top.txt" 2>/dev/null)" = top ] || fail "backup: top.txt not copied"

[ "$failures" = 0 ] && echo "deep_tree: all passed"
exit $((failures > 0))
