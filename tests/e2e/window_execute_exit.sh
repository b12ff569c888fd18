#!/usr/bin/env bash
# vellory2 (the window, offscreen) with EXECUTE and EXIT on its command
# line backs up and exits with the sum of the result counters, or 255 when
# the run failed; with an invalid word added it neither runs nor exits.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/checks.bash"
window=$build/vellory2
[ -x "$window" ] || { echo "window_execute_exit: no vellory2 built, skipped"; exit 0; }
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$tmp/run" "$tmp/c/ctl" "$tmp/c/Data/Mail" "$tmp/e"
chmod 700 "$tmp/run"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
printf '[D.EXE]\r\n"?:\\ctl"\r\n\r\n[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Mkdir Copy Delete]\r\n"?:\\Data"\r\n' \
  >"$tmp/c/ctl/mine.ini"
echo one >"$tmp/c/Data/one.txt"
echo two >"$tmp/c/Data/Mail/two.txt"
echo three >"$tmp/c/Data/Mail/three.txt"

# Three files and one directory copied: exit status 4.
timeout 60 "$window" 'FILE=C:\ctl\mine.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE EXIT \
  >"$tmp/out" 2>&1
status=$?
[ "$status" = 4 ] || { fail "backup: status $status (want 4)"; sed 's/^/  /' "$tmp/out"; }
diff -r "$tmp/c/Data" "$tmp/e/Data" >/dev/null || fail "backup: the backup differs from the source"

# A run that fails exits 255, whatever it did before failing: the Copy To
# holds a directory where the source has a file, and the copy says so.
mkdir -p "$tmp/c/Other" "$tmp/e/Other/one.txt"
echo one >"$tmp/c/Other/one.txt"
echo two >"$tmp/c/Other/two.txt"
printf '[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Copy]\r\n"?:\\Other"\r\n' \
  >"$tmp/c/ctl/other.ini"
timeout 60 "$window" 'FILE=C:\ctl\other.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE EXIT \
  >"$tmp/out" 2>&1
status=$?
[ "$status" = 255 ] || { fail "failed run: status $status (want 255)"; sed 's/^/  /' "$tmp/out"; }
[ -f "$tmp/e/Other/two.txt" ] || fail "failed run: two.txt not copied"

# An invalid word: nothing runs and the window stays open (timeout ends it).
# (After EXIT a word is never read.)
echo four >"$tmp/c/Data/four.txt"
timeout 5 "$window" 'FILE=C:\ctl\mine.ini' SOURCE=C BACKUP=E ANCD NOSUCHWORD DUPLICATE_NOCONFIRM EXECUTE EXIT \
  >"$tmp/out" 2>&1
status=$?
[ "$status" = 124 ] || fail "invalid word: status $status (want 124: still open)"
[ ! -e "$tmp/e/Data/four.txt" ] || fail "invalid word: the run started"

finish window_execute_exit
