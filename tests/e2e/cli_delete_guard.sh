#!/usr/bin/env bash
# Delete passes that must not touch the source: a source drive letter for a
# folder inside the backup drive with the root line "?:\", and the same folder
# behind the source and the backup letter. The run fails and says why.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
export VELLORY2_DRIVES="C=$tmp/c;S=$tmp/e/src;E=$tmp/e;T=$tmp/e/src"
mkdir -p "$tmp/c/ctl" "$tmp/e/src/Data" "$tmp/e/old"
echo "the only copy" >"$tmp/e/src/Data/p.txt"
echo "old backup" >"$tmp/e/old/o.txt"
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

printf '[Header]\r\nGuard\r\n\r\n[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Copy Delete]\r\n"?:\\"\r\n' \
  >"$tmp/c/ctl/guard.ini"

# run NAME BACKUP: a Duplicate without confirmation from source S.
run() {
  setsid "$cli" 'FILE=C:\ctl\guard.ini' SOURCE=S "BACKUP=$2" ANCD DUPLICATE_NOCONFIRM EXECUTE EXIT \
    </dev/null >"$tmp/out" 2>"$tmp/err"
  local got=$?
  [ "$got" = 0 ] && fail "$1: reported success"
  if [ "$(cat "$tmp/e/src/Data/p.txt" 2>/dev/null)" != "the only copy" ]; then
    fail "$1: the source file is gone"
    sed 's/^/  out: /' "$tmp/out"
    sed 's/^/  err: /' "$tmp/err"
  fi
}

# 1. The source S:\ is E:\src: E:\old has no source and goes, E:\src stays.
run "source inside backup" E
grep -qxF 'Reference Directory inside the Source Tree, not listed: "E:\src\"' "$tmp/err" ||
  fail "source inside backup: no message"
[ -e "$tmp/e/old" ] && fail "source inside backup: E:\\old was kept"

# 2. Backup T is the very folder of source S: nothing to delete.
run "one folder, two letters" T
grep -qF 'Invalid Backup Drive T Directory: "T:\"' "$tmp/out" "$tmp/err" || fail "one folder, two letters: no message"

[ "$failures" = 0 ] && echo "cli_delete_guard: all passed"
exit $((failures > 0))
