#!/usr/bin/env bash
# A Copy step copies new and newer files only; after it one line each counts
# the backup copies it left alone: newer than a source file restored from an
# older copy, or kept out of the run by an exclude. --list names them.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
mkdir -p "$tmp/c/ctl" "$tmp/c/Data/sub" "$tmp/e"
printf '[Mkdir Copy Delete]\r\n"?:\\Data" "/e*.tmp"\r\n' >"$tmp/c/ctl/mine.ini"
echo "a" >"$tmp/c/Data/a.txt"
echo "version 2" >"$tmp/c/Data/report.txt"
echo "x" >"$tmp/c/Data/sub/x.txt"
echo "scratch" >"$tmp/c/Data/draft.tmp"
args=('FILE=C:\ctl\mine.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE)
newer='Not copied, backup copy newer: 1 File (CARG= with /mo/md added copies them too; --list names them)'
kept='Kept out by an exclude, still in backup: 1 <DIR> + 2 Files (--list names them)'

run "first" 0 "${args[@]}"
grep -qE '^(Not copied|Kept out)' "$tmp/out" && fail "first: a note with nothing left alone"

# The source file restored from an older copy; files in the backup from
# before the exclude, one a directory.
echo "version 1" >"$tmp/c/Data/report.txt"
touch -d '2020-01-01 00:00:00' "$tmp/c/Data/report.txt"
echo "old" >"$tmp/e/Data/old.tmp"
echo "old" >"$tmp/e/Data/sub/cache.tmp"
mkdir -p "$tmp/e/Data/build.tmp" "$tmp/c/Data/build.tmp"
echo "obj" >"$tmp/e/Data/build.tmp/x.o"
run "left alone" 0 "${args[@]}"
expect_out "left alone" 'Execute: Verify, Make, Copy, Delete for Source C -> Backup E was Sucessful!'
steps=$(grep -E '^(Copy Files|Delete Files|Not copied|Kept out)' "$tmp/out" | tr '\n' '|')
want="Copy Files (C->E): \"C:\\ctl\\mine.ini\" (Line 2)|$newer|$kept|Delete Files (E<-C): \"C:\\ctl\\mine.ini\" (Line 2)|"
[ "$steps" = "$want" ] || fail "left alone: lines [$steps]"
grep -q '^  ' "$tmp/out" && fail "left alone: names without --list"
[ "$(cat "$tmp/e/Data/report.txt")" = "version 2" ] || fail "left alone: the newer copy was replaced"

run "--list" 0 --list "${args[@]}"
names=$(grep '^  ' "$tmp/out" | tr '\n' '|')
[ "$names" = '  C:\Data\report.txt|  E:\Data\build.tmp\|  E:\Data\old.tmp|  E:\Data\sub\cache.tmp|' ] ||
  fail "--list: names [$names]"

# With /mo/md the older source file is copied, and named no more.
printf '[Mkdir Copy Delete]\r\nCARG=/fm/a-s/cp/s/rs/nf/mo/md/e\r\n"?:\\Data" "/e*.tmp"\r\n' >"$tmp/c/ctl/mine.ini"
run "mo md" 0 "${args[@]}"
[ "$(cat "$tmp/e/Data/report.txt")" = "version 1" ] || fail "mo md: the older source file was not copied"
grep -q '^Not copied' "$tmp/out" && fail "mo md: still named"
grep -qxF "$kept" "$tmp/out" || fail "mo md: no exclude line"
finish cli_left_in_backup
