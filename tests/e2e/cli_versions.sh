#!/usr/bin/env bash
# vellory2-cli keeps what a Duplicate run deletes or overwrites in the backup
# drive's versions folder, stamped with the run's start in UTC, and the
# backup itself stays an exact mirror of the source. VERSIONS=0 keeps none;
# a control line naming the versions folder is refused.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export TZ=UTC
export VELLORY2_HOME="$tmp/home"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e;H=$tmp"
mkdir -p "$tmp/home" "$tmp/c/Data/Mail" "$tmp/e"
printf '[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Mkdir Copy Delete]\r\n?:\\Data\r\n' \
  >"$tmp/mine.ini"
src=$tmp/c/Data
bak=$tmp/e/Data
versions=$tmp/e/.Vellory2Versions
duplicate() { run "$1" "$2" 'FILE=H:\mine.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM "${@:3}" EXECUTE; }

echo "inbox 1" >"$src/Mail/inbox.mbox"
echo "notes" >"$src/notes.txt"
touch -d @1704110400 "$src/Mail/inbox.mbox" "$src/notes.txt"
duplicate "first backup" 0
diff -r "$src" "$bak" >/dev/null || fail "first backup: backup differs from source"
[ "$(ls "$versions")" = "$(basename "$(ls -d "$versions"/*/)")"$'\n'"$(basename "$(ls -d "$versions"/*/)").added" ] ||
  fail "first backup: only its additions are recorded"
first=$(basename "$(ls -d "$versions"/*/)")
[[ "$first" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{6}$ ]] || fail "first backup: stamp [$first]"
grep -qxF $'Data\\Mail\\inbox.mbox\r' "$versions/$first.added" || fail "first backup: addition not recorded"

# Delete one source file and overwrite another; the next run keeps both.
rm "$src/notes.txt"
echo "inbox 2" >"$src/Mail/inbox.mbox"
touch -d @1704114000 "$src/Mail/inbox.mbox"
run "dry run" 0 --dry-run 'FILE=H:\mine.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE
grep -qx '  would copy 1 file (8 bytes), would keep 1 version' "$tmp/out" || fail "dry run: copy keeps no version"
grep -qx '  would delete 1 file (6 bytes), would keep 1 version' "$tmp/out" || fail "dry run: delete keeps no version"
sleep 1  # another second: another stamp
duplicate "second backup" 0
diff -r "$src" "$bak" >/dev/null || fail "second backup: backup differs from source"
second=$(ls "$versions" | grep -v '\.added$' | grep -vxF "$first")
[ "$(cat "$versions/$second/Data/notes.txt" 2>/dev/null)" = "notes" ] || fail "second backup: deleted file not kept"
[ "$(cat "$versions/$second/Data/Mail/inbox.mbox" 2>/dev/null)" = "inbox 1" ] ||
  fail "second backup: overwritten file not kept"
[ "$(stat -c %Y "$versions/$second/Data/Mail/inbox.mbox")" = 1704110400 ] || fail "second backup: version lost its time"

# The versions folder is never data: a Delete of the whole drive leaves it.
printf '[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Copy Delete]\r\n?:\\\r\n' \
  >"$tmp/drive.ini"
mkdir -p "$tmp/c2"
export VELLORY2_DRIVES="C=$tmp/c2;E=$tmp/e;H=$tmp"
before=$(cd "$versions" && find . | sort)
sleep 1
run "whole drive" 0 'FILE=H:\drive.ini' SOURCE=C BACKUP=E ANCD COPY/DELETE_NOCONFIRM EXECUTE
[ -e "$bak" ] && fail "whole drive: the backup was not emptied"
[ -z "$(comm -23 <(echo "$before") <(cd "$versions" && find . | sort))" ] || fail "whole drive: versions were lost"
third=$(ls "$versions" | grep -v '\.added$' | grep -vxF -e "$first" -e "$second")
[ "$(cat "$versions/$third/Data/Mail/inbox.mbox" 2>/dev/null)" = "inbox 2" ] || fail "whole drive: deleted file not kept"
[ -e "$versions/$third/.Vellory2Versions" ] && fail "whole drive: the versions were kept in themselves"
before=$(cd "$versions" && find . | sort)

# A control line naming the versions folder is refused before anything is done.
printf '[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Copy Delete]\r\n?:\\.vellory2versions\\%s\r\n' \
  "$first" >"$tmp/bad.ini"
run "versions line" 1 'FILE=H:\bad.ini' SOURCE=E BACKUP=C ANCD COPY/DELETE_NOCONFIRM EXECUTE
grep -qF 'Versions Folder Refused: "?:\.vellory2versions\' "$tmp/err" || fail "versions line: not refused"
[ "$(cd "$versions" && find . | sort)" = "$before" ] || fail "versions line: the versions folder changed"

# A bad VERSIONS= value says what it takes.
run "bad days" 1 VERSIONS=4000
grep -qF 'Invalid VERSIONS= value: "4000" (days from 0 to 3650; 0 keeps no versions)' "$tmp/err" ||
  fail "bad days: message"
finish cli_versions
