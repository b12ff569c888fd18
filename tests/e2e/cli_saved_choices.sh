#!/usr/bin/env bash
# Saved choices outlive a start-up on another drive table: a saved backup
# letter whose disk is unplugged, or a control file whose letter now points
# elsewhere, is reported and written back unchanged; a cron line that sets
# every choice itself runs whatever the settings file saved.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
ini="$VELLORY2_HOME/Vellory2.ini"
mkdir -p "$tmp/c/ctl" "$tmp/c/Data" "$tmp/e" "$tmp/f" "$tmp/elsewhere"
printf '[Mkdir Copy Delete]\r\n?:\\Data\r\n' >"$tmp/c/ctl/mine.ini"
echo "one" >"$tmp/c/Data/one.txt"
full="C=$tmp/c;E=$tmp/e"

VELLORY2_DRIVES=$full run "first" 0 'FILE=C:\ctl\mine.ini' SOURCE=C BACKUP=E ALL=N MAKE=YN COPY=YN EXECUTE
grep -qx $'BACKUP=E\r' "$ini" || fail "first: no BACKUP=E saved"
grep -qxF $'FILE="C:\\ctl\\mine.ini"\r' "$ini" || fail "first: no FILE= saved"
cp "$ini" "$tmp/saved.ini"

# 1. The backup disk unplugged: reported, nothing runs, nothing forgotten.
VELLORY2_DRIVES="C=$tmp/c" run "unplugged" 1 EXECUTE
expect_err "unplugged" 'Invalid Backup Drive Letter: E - INI File Parameter - Command Line Parameter'
cmp -s "$ini" "$tmp/saved.ini" || { fail "unplugged: settings changed"; diff "$tmp/saved.ini" "$ini"; }

# 2. C mapped elsewhere too, so the control file is not found either.
VELLORY2_DRIVES="C=$tmp/elsewhere" run "elsewhere" 1 EXECUTE
expect_err "elsewhere" 'Invalid Backup Drive Letter: E - INI File Parameter - Command Line Parameter'
cmp -s "$ini" "$tmp/saved.ini" || { fail "elsewhere: settings changed"; diff "$tmp/saved.ini" "$ini"; }

# 3. Back again: the saved choices alone run the backup.
echo "two" >"$tmp/c/Data/two.txt"
VELLORY2_DRIVES=$full run "back" 0 EXECUTE
expect_out "back" 'Execute: Verify, Make, Copy for Source C -> Backup E was Sucessful!'
[ -f "$tmp/e/Data/two.txt" ] || fail "back: two.txt not copied"
cmp -s "$ini" "$tmp/saved.ini" || { fail "back: settings changed"; diff "$tmp/saved.ini" "$ini"; }

# 4. A complete cron line onto another disk while E is unplugged: the saved
#    BACKUP=E it replaces stops nothing and says nothing.
VELLORY2_DRIVES="C=$tmp/c;F=$tmp/f" run "complete line" 0 'FILE=C:\ctl\mine.ini' SOURCE=C BACKUP=F ALL=N MAKE=YN COPY=YN EXECUTE
expect_out "complete line" 'Execute: Verify, Make, Copy for Source C -> Backup F was Sucessful!'
[ -s "$tmp/err" ] && fail "complete line: messages: $(cat "$tmp/err")"
[ -f "$tmp/f/Data/two.txt" ] || fail "complete line: nothing copied"
grep -qx $'BACKUP=F\r' "$ini" || fail "complete line: BACKUP=F not saved"

# 5. A line that leaves a failed choice to the settings file still fails.
VELLORY2_DRIVES="C=$tmp/elsewhere;F=$tmp/f" run "partial line" 1 SOURCE=C BACKUP=F EXECUTE
grep -q '^Unable to open INI File: "C:\\ctl\\mine.ini" - INI File Parameter' "$tmp/err" ||
  fail "partial line: $(cat "$tmp/err")"
[ -d "$tmp/elsewhere/Data" ] && fail "partial line: a run started"
finish cli_saved_choices
