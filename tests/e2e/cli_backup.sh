#!/usr/bin/env bash
# vellory2-cli backs up from a control file on a temporary drive table:
# Duplicate, repeat runs, changes mirrored, the presets, backup "*" over two
# drives, a failed verification, a Total-only run, confirmation without a
# terminal, and the exit status.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e;F=$tmp/f;G=$tmp/g"
mkdir -p "$tmp/c/ctl" "$tmp/e" "$tmp/f" "$tmp/g"

# A source tree: nested directories, names with blanks, empty files and
# files of a few sizes, intermediate files to clean, files to exclude.
generate() {
  local root=$1 d f
  for d in "Mail" "Mail/2025" "Mail/2025/Jan" "Photos" "Photos/Summer Trip" "src" "src/lib" "empty dir"; do
    mkdir -p "$root/$d"
  done
  for d in "Mail" "Mail/2025" "Mail/2025/Jan" "Photos/Summer Trip" "src/lib"; do
    for f in 1 2 3; do
      head -c $((f * 1500 + ${#d})) /dev/urandom >"$root/$d/file $f.dat"
    done
  done
  : >"$root/Mail/zero.txt"
  echo "notes" >"$root/Photos/notes.txt"
  echo "object" >"$root/src/main.obj"
  echo "object" >"$root/src/lib/util.obj"
  echo "scratch" >"$root/Mail/draft.tmp"
  echo "scratch" >"$root/src/lib/build.tmp"
  touch -d '2024-01-02 03:04:05' "$root/Mail/2025/file 1.dat"
}

# Names of a tree's directories, names, sizes and modification times
# (seconds) of its files, for comparison.
snapshot() {
  (cd "$1" && { find . -type d -printf 'd %p\n'
    find . ! -type d ! -name '*.tmp' -printf '%y %p %s %TY%Tm%Td%TH%TM%TS\n' | sed 's/\.[0-9]*$//'; } | sort)
}

# same_tree NAME SOURCE BACKUP: the backup equals the source but for the
# excluded files.
same_tree() {
  if ! diff -r -x '*.tmp' "$2" "$3" >/dev/null || [ "$(snapshot "$2")" != "$(snapshot "$3")" ]; then
    fail "$1: backup differs from source"
    diff <(snapshot "$2") <(snapshot "$3") | head -10
  fi
  if [ -n "$(find "$3" -name '*.tmp')" ]; then fail "$1: excluded files were copied"; fi
}

printf '[D.EXE]\r\n"?:\\ctl"\r\n\r\n[Header]\r\nNightly\r\n\r\n[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nAMBD=-----FG\r\n\r\n[Clean]\r\n?:\\Data\\*.obj\r\n\r\n[Total Mkdir Copy Delete]\r\n"?:\\Data" "/e*.tmp"\r\n' \
  >"$tmp/c/ctl/mine.ini"
control='C:\ctl\mine.ini'
generate "$tmp/c/Data"

# 1. Duplicate from cron: Make creates E:\Data, Clean removes the .obj files,
#    Copy copies everything but the excluded files.
run "duplicate" 0 "FILE=$control" SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE EXIT
expect_out "duplicate" 'Execute: Verify, Make, Clean, Copy, Delete for Source C -> Backup E was Sucessful!'
expect_out "duplicate" 'Make New or Add Source Directories to Backup:  1 Dir'
expect_out "duplicate" 'Clean Intermediate Files on Source:  2 Files'
expect_out "duplicate" 'Clean Intermediate (C): "C:\ctl\mine.ini" (Line 13)'
expect_out "duplicate" 'Copy Files (C->E): "C:\ctl\mine.ini" (Line 16)'
expect_out "duplicate" 'Delete Files (E<-C): "C:\ctl\mine.ini" (Line 16)'
[ -s "$tmp/err" ] && fail "duplicate: messages: $(cat "$tmp/err")"
[ -n "$(find "$tmp/c/Data" -name '*.obj')" ] && fail "duplicate: intermediate files left"
same_tree "duplicate" "$tmp/c/Data" "$tmp/e/Data"

# 2. Nothing changed: nothing copied, nothing deleted, exit count 0.
run "second run" 0 --exit-count "FILE=$control" SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE
expect_out "second run" 'Copy New/Modified Source Files to Backup'
expect_out "second run" 'Delete Non-Matching Backup Files vs Source'

# 3. Changes, additions and deletions are mirrored.
echo "changed" >>"$tmp/c/Data/Mail/file 1.dat"
touch -d '2030-01-01 00:00:00' "$tmp/c/Data/Mail/file 1.dat"
echo "new" >"$tmp/c/Data/Photos/new.txt"
rm "$tmp/c/Data/Mail/file 2.dat"
rm -r "$tmp/c/Data/Mail/2025/Jan"
run "mirror" 7 --exit-count "FILE=$control" SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE
expect_out "mirror" 'Copy New/Modified Source Files to Backup:  2 Files'
expect_out "mirror" 'Delete Non-Matching Backup Files vs Source:  1 Dir  4 Files'
same_tree "mirror" "$tmp/c/Data" "$tmp/e/Data"

# 4. Synchronize into an existing F:\Data; Copy and Delete into G:\Data.
mkdir -p "$tmp/f/Data" "$tmp/g/Data"
echo "stale" >"$tmp/f/Data/stale.txt"
run "synchronize" 0 "FILE=$control" SOURCE=C BACKUP=F ANCD SYNC_NOCONFIRM EXECUTE
expect_out "synchronize" 'Execute: Verify, Clean, Copy, Delete for Source C -> Backup F was Sucessful!'
same_tree "synchronize" "$tmp/c/Data" "$tmp/f/Data"
run "copy and delete" 0 "FILE=$control" SOURCE=C BACKUP=G ANCD COPY/DELETE_NOCONFIRM EXECUTE
expect_out "copy and delete" 'Execute: Verify, Copy, Delete for Source C -> Backup G was Sucessful!'
same_tree "copy and delete" "$tmp/c/Data" "$tmp/g/Data"

# 5. Backup "*": every Copy before any Delete, each over F then G.
echo "more" >"$tmp/c/Data/more.txt"
rm "$tmp/c/Data/Photos/notes.txt"
run "multiple" 0 "FILE=$control" SOURCE=C 'BACKUP=*' ANCD COPY/DELETE_NOCONFIRM EXECUTE
steps=$(grep -E '^(Copy|Delete) Files' "$tmp/out" | tr '\n' '|')
want='Copy Files (C->F): "C:\ctl\mine.ini" (Line 16)|Copy Files (C->G): "C:\ctl\mine.ini" (Line 16)|Delete Files (F<-C): "C:\ctl\mine.ini" (Line 16)|Delete Files (G<-C): "C:\ctl\mine.ini" (Line 16)|'
[ "$steps" = "$want" ] || fail "multiple: steps [$steps]"
expect_out "multiple" 'Execute: Verify, Copy, Delete for Source C -> Backup * was Sucessful!'
expect_out "multiple" 'Copy New/Modified Source Files to Backup:  2 Files'
same_tree "multiple F" "$tmp/c/Data" "$tmp/f/Data"
same_tree "multiple G" "$tmp/c/Data" "$tmp/g/Data"

# 6. A missing source directory fails the run before any file is touched.
cp "$tmp/c/ctl/mine.ini" "$tmp/c/ctl/broken.ini"
printf '?:\\Missing\r\n' >>"$tmp/c/ctl/broken.ini"
echo "object" >"$tmp/c/Data/again.obj"
echo "newer" >"$tmp/c/Data/later.txt"
before=$(snapshot "$tmp/e")
run "missing source" 1 'FILE=C:\ctl\broken.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE
expect_err "missing source" 'Invalid Source Drive C Directory: "C:\Missing" - Command Line Parameter'
expect_out "missing source" 'Execute: Verify, Make, Clean, Copy, Delete for Source C -> Backup E Failed!'
[ "$(snapshot "$tmp/e")" = "$before" ] || fail "missing source: backup changed"
[ -f "$tmp/c/Data/again.obj" ] || fail "missing source: clean ran"
grep -qE '^(Clean Intermediate|Copy Files|Delete Files) \(' "$tmp/out" && fail "missing source: an engine step ran"
# With --exit-count a run that failed at once says so: 255, not 0.
run "missing source, counted" 255 --exit-count 'FILE=C:\ctl\broken.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE

# 7. Total alone needs no backup drive.
# A fresh program directory: the saved BACKUP=E names a drive this table lacks.
mkdir -p "$tmp/home-total"
VELLORY2_HOME="$tmp/home-total" VELLORY2_DRIVES="C=$tmp/c" run "total only" 0 "FILE=$control" SOURCE=C TOTAL_NOCONFIRM EXECUTE
expect_out "total only" 'Execute: Verify, Total for Source C was Sucessful!'
grep -q '^Total Size of All Copy Files on Source:  [0-9.e+]* Bytes$' "$tmp/out" || fail "total only: no byte count"

# 8. Copy asks first: without a terminal the step is cancelled and the run
#    fails with nothing copied.
before=$(snapshot "$tmp/e")
run "no terminal to confirm" 1 "FILE=$control" SOURCE=C BACKUP=E COPY/DELETE_CONFIRM EXECUTE
grep -q '^CANCELLED: ' "$tmp/err" || fail "no terminal to confirm: no CANCELLED message"
expect_out "no terminal to confirm" 'Execute: Verify, Copy, Delete for Source C -> Backup E Failed!'
[ "$(snapshot "$tmp/e")" = "$before" ] || fail "no terminal to confirm: backup changed"
run "no terminal to confirm, counted" 255 --exit-count "FILE=$control" SOURCE=C BACKUP=E COPY/DELETE_CONFIRM EXECUTE

# 9. A Make question without a terminal answers No: the directory is not
#    made, and Verify backup then stops the build.
rm -rf "$tmp/e/Data"
run "make declined" 1 "FILE=$control" SOURCE=C BACKUP=E ALL=N MAKE=Y EXECUTE
expect_err "make declined" 'Create Directory Cancelled: "E:\Data" - Command Line Parameter'
[ -e "$tmp/e/Data" ] && fail "make declined: directory made"

# 10. A count past what a status holds stops at 254: 255 says failed.
mkdir -p "$tmp/c/Many" "$tmp/e/Many"
for f in $(seq 1 255); do : >"$tmp/c/Many/$f"; done
printf '[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Copy Delete]\r\n?:\\Many\r\n' >"$tmp/c/ctl/many.ini"
run "255 copied" 254 --exit-count 'FILE=C:\ctl\many.ini' SOURCE=C BACKUP=E ANCD COPY/DELETE_NOCONFIRM EXECUTE
expect_out "255 copied" 'Copy New/Modified Source Files to Backup:  255 Files'

finish cli_backup
