#!/usr/bin/env bash
# The installed example control file does what its comments say: ?:\Documents
# goes to the backup drive, *.tmp files stay out, nothing of the source is
# deleted, and a backup file whose source is gone is removed.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/checks.bash"
example=$(cd "$(dirname "$0")/../.." && pwd)/packaging/example-control.ini

mkdir -p "$tmp/c/Documents/sub" "$tmp/e/Documents"
echo a >"$tmp/c/Documents/a.txt"
echo b >"$tmp/c/Documents/sub/b.txt"
echo t >"$tmp/c/Documents/scratch.tmp"
echo old >"$tmp/e/Documents/gone.txt"
cp "$example" "$tmp/c/mine.ini"
before=$(cd "$tmp/c" && find . -type f | sort)

run "example backup" 0 --drives "C=$tmp/c;E=$tmp/e" 'FILE=C:\mine.ini' SOURCE=C BACKUP=E \
  ANCD DUPLICATE_NOCONFIRM EXECUTE
got=$(cd "$tmp/e" && find . -path ./.Vellory2Versions -prune -o -type f -print | sort)
want="./Documents/a.txt
./Documents/sub/b.txt"
[ "$got" = "$want" ] || fail "backup holds [$got], want [$want]"
# The removed backup file is kept as a version of this run.
[ "$(cat "$tmp"/e/.Vellory2Versions/*/Documents/gone.txt 2>/dev/null)" = old ] || fail "removed file not kept"
[ "$(cd "$tmp/c" && find . -type f | sort)" = "$before" ] || fail "the source changed"

finish cli_example_control
