#!/usr/bin/env bash
# vellory2-cli keeps a backup equal to its source where the source changed
# in ways a name-and-date comparison can miss: a symbolic link replaced by
# the directory it pointed to, a file whose time moved by a few seconds, a
# backup folder inside its own source, a directory renamed in case only.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export TZ=UTC
# Files and links with sizes and times, directories by name, for comparison.
snapshot() { (cd "$1" && find . -mindepth 1 -printf '%y %p %s %T@\n' | sed 's/^d \(.*\) [0-9]* [0-9.]*$/d \1/' | sort); }
same_tree() {  # NAME SOURCE BACKUP
  diff -r --no-dereference "$2" "$3" >/dev/null && [ "$(snapshot "$2")" = "$(snapshot "$3")" ] && return
  fail "$1: backup differs from source"
  diff <(snapshot "$2") <(snapshot "$3") | head -10
}

printf '[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Mkdir Copy Delete]\r\n?:\\Data\r\n' \
  >"$tmp/mine.ini"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e;H=$tmp"
mkdir -p "$tmp/c/Data/other" "$tmp/c/Data/sub" "$tmp/e"
src=$tmp/c/Data
bak=$tmp/e/Data
echo "only here" >"$src/other/f.txt"
ln -s other "$src/link"
echo "in sub" >"$src/sub/s.txt"
echo "version 1" >"$src/drift.txt"
touch -d @1704110400 "$src/drift.txt"
duplicate() { run "$1" "$2" 'FILE=H:\mine.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE; }
copy_only() { run "$1" "$2" 'FILE=H:\mine.ini' SOURCE=C BACKUP=E ANCD ALL=N COPY=YN EXECUTE; }

duplicate "first backup" 0
same_tree "first backup" "$src" "$bak"
[ -L "$bak/link" ] || fail "first backup: the link was not copied as a link"

# 1. The link is replaced by the directory it pointed to. The backup's link
#    is never read as that directory: a copy alone says so on every run and
#    fails; with Delete the backup converges by the next run.
rm "$src/link"
mv "$src/other" "$src/link"
before=$(snapshot "$tmp/e")
for attempt in 1 2; do
  copy_only "link replaced, copy only $attempt" 1
  expect_err "link replaced, copy only $attempt" 'Copy To holds a symbolic link of this name, not copied (remove it or run Delete): "C:\Data\link"'
  expect_out "link replaced, copy only $attempt" 'Execute: Verify, Copy for Source C -> Backup E Failed!'
done
[ "$(snapshot "$tmp/e")" = "$before" ] || fail "link replaced, copy only: the backup changed"
duplicate "link replaced, with delete" 1
[ -e "$bak/link" ] && fail "link replaced, with delete: the stale link is still there"
duplicate "link replaced, next run" 0
same_tree "link replaced, next run" "$src" "$bak"

# 2. A changed file whose time moved by less than four seconds is copied;
#    a backup time within two seconds is the same file.
echo "version 2" >"$src/drift.txt"
touch -d @1704110402.5 "$src/drift.txt"
duplicate "time moved 2.5 seconds" 0
cmp -s "$src/drift.txt" "$bak/drift.txt" || fail "time moved 2.5 seconds: not copied"
echo "version 3" >"$src/drift.txt"
touch -d @1704110404.4 "$src/drift.txt"
duplicate "time moved 1.9 seconds" 0
[ "$(cat "$bak/drift.txt")" = "version 2" ] || fail "time moved 1.9 seconds: copied"
cp -p "$bak/drift.txt" "$src/drift.txt"  # the trees compared below are equal again

# 3. A directory renamed in case only: the backup's name follows.
mv "$src/sub" "$src/Sub"
duplicate "case rename" 0
[ -e "$bak/sub" ] && fail "case rename: the old name is still there"
same_tree "case rename" "$src" "$bak"

# 4. Drive F's root lies inside C:\Data: the copy never walks into its own
#    target, says so once a run, and the backup does not nest.
# A program directory of its own: the settings saved so far name drive E.
export VELLORY2_DRIVES="C=$tmp/c;F=$src/usb;H=$tmp" VELLORY2_HOME="$tmp/home-usb"
mkdir -p "$src/usb" "$VELLORY2_HOME"
for attempt in 1 2; do
  run "backup inside source $attempt" 1 'FILE=H:\mine.ini' SOURCE=C BACKUP=F ANCD DUPLICATE_NOCONFIRM EXECUTE
  [ "$(grep -cxF 'Copy To Directory inside the Source Tree, not copied: "C:\Data\usb\Data\"' "$tmp/err")" = 1 ] ||
    { fail "backup inside source $attempt: no single note"; sed 's/^/  err: /' "$tmp/err"; }
done
[ -e "$src/usb/Data/usb/Data" ] && fail "backup inside source: the backup nests"
cmp -s "$src/drift.txt" "$src/usb/Data/drift.txt" || fail "backup inside source: not copied"

finish cli_backup_converges
