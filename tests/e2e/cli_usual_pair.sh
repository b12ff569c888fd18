#!/usr/bin/env bash
# A pair turned around for a restore by hand (REVERSE, the window's swap
# button) does not turn the next unattended run around: that run is
# refused, asked on a terminal, and runs where its command names the pair.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
mkdir -p "$tmp/c/ctl" "$tmp/c/Data" "$tmp/e"
printf '[Mkdir Copy Delete]\r\n?:\\Data\r\n' >"$tmp/c/ctl/m.ini"
echo "old" >"$tmp/c/Data/old.txt"
ini=$VELLORY2_HOME/Vellory2.ini

run "named pair" 0 'FILE=C:\ctl\m.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE
grep -q "^USUAL_PAIR=CE" "$ini" || fail "named pair: no USUAL_PAIR=CE saved"

# Written since the last backup: a run from the backup would delete it.
echo "new" >"$tmp/c/Data/new.txt"
run "turned around" 0 REVERSE
grep -q "^SOURCE=E" "$ini" || fail "turned around: the reversed pair was not saved"
run "nightly on the reverse" 1 ANCD DUPLICATE_NOCONFIRM EXECUTE
grep -qF "Not run: Source E -> Backup C turns the usual backup C -> E around and would copy from the backup to the data drive. To run it, name both letters (SOURCE=E BACKUP=C) or REVERSE in the command" "$tmp/err" ||
  fail "nightly on the reverse: no refusal on stderr"
[ -f "$tmp/c/Data/new.txt" ] || fail "nightly on the reverse: new.txt is gone"
grep -q "^USUAL_PAIR=CE" "$ini" || fail "nightly on the reverse: the usual pair changed"

# On a terminal it asks; the default No keeps everything.
printf '\n' | script -qec "$(printf '%q ' "$cli" ANCD DUPLICATE_NOCONFIRM EXECUTE)" /dev/null >"$tmp/out" 2>&1
grep -q "Run it?" "$tmp/out" || { fail "terminal: not asked"; sed 's/^/  out: /' "$tmp/out"; }
[ -f "$tmp/c/Data/new.txt" ] || fail "terminal: new.txt is gone after No"

# REVERSE in the run's own command asks for that direction.
echo "from the backup" >"$tmp/e/Data/restored.txt"
run "restore by hand" 0 SOURCE=C BACKUP=E REVERSE ALL_NO COPY=YN EXECUTE
[ -f "$tmp/c/Data/restored.txt" ] || fail "restore by hand: nothing copied back"
[ -f "$tmp/c/Data/new.txt" ] || fail "restore by hand: new.txt is gone"

# The nightly line names the pair, so it runs whatever was saved.
run "nightly names the pair" 0 SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE
[ -f "$tmp/e/Data/new.txt" ] || fail "nightly names the pair: new.txt not backed up"

finish cli_usual_pair
