#!/usr/bin/env bash
# vellory2-cli --restore: a deleted and an overwritten file come back from
# the versions with --at; a restore never deletes, never overwrites a newer
# file unless --replace-newer, keeps what it overwrites in the versions
# folder first, changes no saved choice, and --dry-run changes nothing.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export TZ=UTC
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e;H=$tmp"
mkdir -p "$tmp/c/Data/Mail" "$tmp/e"
printf '[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Mkdir Copy Delete]\r\n?:\\Data\r\n' \
  >"$tmp/mine.ini"
src=$tmp/c/Data
versions=$tmp/e/.Vellory2Versions
duplicate() { run "$1" 0 'FILE=H:\mine.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE; }
# Names, kinds, sizes, modes, contents, and the times of files (a folder's
# time is the backup's, not the one it had then).
tree() { (cd "$1" && find . \( -type d -printf '%p %y %m\n' \) -o -printf '%p %y %s %T@ %m\n' | sort &&
  find . -type f -exec md5sum {} + | sort); }
drives() { tree "$tmp/c" && tree "$tmp/e" && cat "$VELLORY2_HOME/Vellory2.ini"; }

echo "inbox 1" >"$src/Mail/inbox.mbox"
echo "notes" >"$src/notes.txt"
touch -d @1704110400 "$src/Mail/inbox.mbox" "$src/notes.txt"
duplicate "first backup"
first=$(tree "$src")
# The backup as the first run left it, to the second.
sleep 1
at=$(date -u '+%Y-%m-%d %H:%M:%S')
while [ "$(date -u '+%Y-%m-%d %H:%M:%S')" = "$at" ]; do sleep 0.1; done

# Monday's accident: one file deleted, one overwritten; the nightly run mirrors it.
rm "$src/notes.txt"
echo "inbox 2" >"$src/Mail/inbox.mbox"
touch -d @1704114000 "$src/Mail/inbox.mbox"
echo "new" >"$src/new.txt"
duplicate "second backup"

saved=$(cat "$VELLORY2_HOME/Vellory2.ini")
before=$(drives)
run "dry run" 0 --restore --dry-run --at "$at" 'FILE=H:\mine.ini'
expect_out "dry run" "Dry run: nothing is restored"
expect_out "dry run" "would restore Data\\notes.txt (missing, the version of $(ls "$versions" | grep -v added | tail -1) UTC)"
expect_out "dry run" "keep Data\\Mail\\inbox.mbox (newer than the backup's)"
[ "$(drives)" = "$before" ] || fail "dry run: something changed"

# Without --replace-newer the newer inbox stays; the lost notes come back.
run "restore" 0 --restore --at "$at" 'FILE=H:\mine.ini'
[ "$(cat "$src/notes.txt" 2>/dev/null)" = "notes" ] || fail "restore: deleted file not back"
[ "$(stat -c %Y "$src/notes.txt")" = 1704110400 ] || fail "restore: time not kept"
[ "$(cat "$src/Mail/inbox.mbox")" = "inbox 2" ] || fail "restore: a newer file was overwritten"
[ "$(cat "$src/new.txt" 2>/dev/null)" = "new" ] || fail "restore: a file was deleted"
expect_out "restore" "Restored 1 file (6 bytes); 0 files already as in the backup, 1 newer file kept"

# --replace-newer: the damaged inbox goes, kept in the versions folder first.
run "replace newer" 0 --restore --at "$at" --replace-newer 'C:\Data\Mail'
[ "$(cat "$src/Mail/inbox.mbox")" = "inbox 1" ] || fail "replace newer: not restored"
kept=$(ls -d "$versions"/*" restored-over" 2>/dev/null)
[ "$(cat "$kept/Data/Mail/inbox.mbox" 2>/dev/null)" = "inbox 2" ] || fail "replace newer: the replaced file was not kept"
[ "$(cat "$VELLORY2_HOME/Vellory2.ini")" = "$saved" ] || fail "restore: the saved choices changed"

# Into a folder, the first state exactly; the source and the backup stay.
before=$(tree "$tmp/e")
run "into a folder" 0 --restore --at "$at" --to "$tmp/restored" 'FILE=H:\mine.ini'
[ "$(tree "$tmp/restored/Data")" = "$first" ] || fail "into a folder: not the first state"
[ "$(tree "$tmp/e")" = "$before" ] || fail "into a folder: the backup changed"

# Misuse and refusals say why and change nothing.
before=$(drives)
run "execute" 2 --restore 'FILE=H:\mine.ini' EXECUTE
expect_err "execute" "vellory2-cli: --restore runs no backup: leave EXECUTE out"
run "bad time" 2 --restore --at "2026-02-30 10:00"
run "relative folder" 2 --restore --to restored
run "at without restore" 2 --at "2026-12-13 10:00"
run "other drive" 1 --restore 'E:\Data'
expect_err "other drive" 'Restore Refused: "E:\Data" is not on the source drive C'
run "not backed up" 1 --restore 'C:\Nothing'
expect_err "not backed up" 'Not in the Backup: "E:\Nothing"'
[ "$(drives)" = "$before" ] || fail "refusals: something changed"
finish cli_restore
