#!/usr/bin/env bash
# Input that must stop a run before it touches anything: a plain word after a
# control line's path (the engine would take it as one more path and the
# last path as the backup), and a command text over its 8195 characters
# (cut, it would lose its EXECUTE). Quoted paths with blanks keep working.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/checks.bash"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
mkdir -p "$tmp/c/ctl" "$tmp/c/Documents/sub" "$tmp/c/My Documents" "$tmp/c/Data" "$tmp/e/Documents"
echo "the only copy" >"$tmp/c/Documents/letter.doc"
echo "nested" >"$tmp/c/Documents/sub/note.txt"
echo "mine" >"$tmp/c/My Documents/keep.txt"
echo "scratch" >"$tmp/c/My Documents/scratch.tmp"
echo "older backup" >"$tmp/e/Documents/letter.doc"
echo "backup only" >"$tmp/e/Documents/gone.txt"
echo "other" >"$tmp/e/other.txt"
snapshot() { (cd "$tmp" && find c e -path c/ctl -prune -o -printf '%y %p %s\n' | sort; cat c/Documents/letter.doc e/Documents/letter.doc 2>/dev/null); }

control() {  # control SECTION LINE: a control file with one processed line
  printf '[Header]\r\nGuards\r\n\r\n[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[%s]\r\n%s\r\n' \
    "$1" "$2" >"$tmp/c/ctl/guard.ini"
}

# 1. Plain words after the path: refused, naming file, line and word; nothing
#    is made, copied or deleted on either drive.
before=$(snapshot)
for section in "Delete" "Mkdir Copy Delete"; do
  for line in '?:\Documents Data' '?:\ Documents'; do
    name="[$section] $line"
    control "$section" "$line"
    run "$name" 1 'FILE=C:\ctl\guard.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE EXIT
    word=${line##* }
    grep -qxF "Not an Option: \"$word\" in Line 9 of \"C:\\ctl\\guard.ini\" (a path with blanks needs quotes) - Command Line Parameter" "$tmp/err" ||
      { fail "$name: no message"; sed 's/^/  err: /' "$tmp/err"; }
    grep -q "was Sucessful" "$tmp/out" && fail "$name: reported success"
    [ "$(snapshot)" = "$before" ] || fail "$name: the drives changed"
  done
done

# 1b. Options that switch a Delete line's comparison off would list the
#     source itself for deletion: the Delete step refuses, the source stays.
for line in '?:\Documents /-nf' '?:\Documents /-nm'; do
  name="[Delete] $line"
  control "Delete" "$line"
  run "$name" 1 'FILE=C:\ctl\guard.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE EXIT
  grep -q "^Delete Refused: it would remove files outside Backup Drive E: " "$tmp/err" ||
    { fail "$name: no message"; sed 's/^/  err: /' "$tmp/err"; }
  grep -q "was Sucessful" "$tmp/out" && fail "$name: reported success"
  [ "$(cat "$tmp/c/Documents/letter.doc" 2>/dev/null)" = "the only copy" ] || fail "$name: source file gone"
  [ -f "$tmp/c/Documents/sub/note.txt" ] || fail "$name: source subdirectory emptied"
done

# 2. A quoted path with blanks and an option after it still backs up.
control "Mkdir Copy Delete" '"?:\My Documents" /e*.tmp'
run "quoted path" 0 'FILE=C:\ctl\guard.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE EXIT
[ "$(cat "$tmp/e/My Documents/keep.txt" 2>/dev/null)" = "mine" ] || fail "quoted path: not copied"
[ -e "$tmp/e/My Documents/scratch.tmp" ] && fail "quoted path: the excluded file was copied"
rm -rf "$tmp/e/My Documents"

# 3. The command text at its limit runs; one character more runs nothing.
control "Mkdir Copy" '?:\Documents'
rm -rf "$tmp/e/Documents"
words=('FILE=C:\ctl\guard.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM)
joined="${words[*]} EXECUTE EXIT"
pad=$(printf '%*s' $((8195 - ${#joined} - 1)) '')
run "8196 characters" 1 "${words[@]}" "$pad " EXECUTE EXIT
grep -qxF "Command Text Too Long: 8196 Characters (8195 Max) - Command Line Parameter" "$tmp/err" ||
  { fail "8196 characters: no message"; sed 's/^/  err: /' "$tmp/err"; }
[ -e "$tmp/e/Documents" ] && fail "8196 characters: the run went ahead"
run "8195 characters" 0 "${words[@]}" "$pad" EXECUTE EXIT
[ "$(cat "$tmp/e/Documents/letter.doc" 2>/dev/null)" = "the only copy" ] || fail "8195 characters: no backup"

finish cli_input_guards
