#!/usr/bin/env bash
# vellory2-cli --check reads a control file and says, line by line, what each
# line will do and what every run passes over and why, with the line to
# write instead; then the directories missing on the chosen drives and
# backup directories inside source directories. It changes nothing, and the
# run itself still takes the lines as they stand.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
mkdir -p "$tmp/c/Documents" "$tmp/c/Music" "$tmp/e"
echo "letter" >"$tmp/c/Documents/letter.txt"
printf '[Mkdir Copy Delet]\r\n?:/Documents\r\n%s/Documents\r\n?:\\Music\r\nC:\\Photos\r\n"?:\\My Films"\r\n\r\n[Clean Copy]\r\nREM notes\r\nCARG=/fm/a-s/cp/s/e Music\r\n?:\\Music /ed.ini\r\n\r\n[Misc]\r\n?:\\Music\r\n' \
  "$tmp/c" >"$tmp/c/mine.ini"
settings_before=$(cat "$VELLORY2_HOME/Vellory2.ini" 2>/dev/null)

# 1. Every line with what it does or why it is ignored.
run "check" 1 --check 'FILE=C:\mine.ini' SOURCE=C BACKUP=E
want="Control file C:\\mine.ini ($tmp/c/mine.ini), Source C, Backup E
Line 1: [Mkdir Copy Delet]
  heading of Make, Copy; \"Delet\" names no action (DELETE?)
Line 2: ?:/Documents
  ignored: forward slashes; write ?:\\Documents
Line 3: $tmp/c/Documents
  ignored: a host path; write ?:\\Documents (C is $tmp/c)
Line 4: ?:\\Music
  Make, Copy: C:\\Music -> E:\\Music (off now: Make)
Line 5: C:\\Photos
  ignored: names drive C; write ?:\\Photos
Line 6: \"?:\\My Films\"
  Make, Copy: C:\\My Films -> E:\\My Films (off now: Make)
Line 8: [Clean Copy]
  heading of Copy; \"Clean\" names no action here: Clean needs the heading [Clean] of its own
Line 9: REM notes
  ignored: a remark
Line 10: CARG=/fm/a-s/cp/s/e Music
  options of the Copy lines below: /fm/a-s/cp/s/e Music; \"Music\" is not an option: the run stops (a path with blanks needs quotes)
Line 11: ?:\\Music /ed.ini
  Copy: C:\\Music -> E:\\Music; options /ed.ini
Line 13: [Misc]
  heading of no action: every line below it is ignored
Line 14: ?:\\Music
  ignored: no action heading above it
Line 4: E:\\Music is missing on backup drive E ($tmp/e/Music): the run stops there unless Make (MAKE=Y) creates it
Line 6: C:\\My Films is missing on source drive C ($tmp/c/My Films): the run stops there
Line 11: E:\\Music is missing on backup drive E ($tmp/e/Music): the run stops there unless Make (MAKE=Y) creates it
Some lines may not do what they say: see above"
[ "$(cat "$tmp/out")" = "$want" ] || { fail "check: stdout"; diff <(echo "$want") "$tmp/out"; }
[ -s "$tmp/err" ] && fail "check: messages: $(cat "$tmp/err")"
[ -z "$(ls "$tmp/e")" ] || fail "check: made something"
[ "$(cat "$VELLORY2_HOME/Vellory2.ini" 2>/dev/null)" = "$settings_before" ] || fail "check: settings file written"

# 2. With Make on, Make creates what is missing on the backup drive; a
#    backup drive inside the source drive is named as such.
printf '[Mkdir Copy Delete]\r\n?:\\\r\n?:\\Documents\r\n' >"$tmp/c/nested.ini"
mkdir -p "$tmp/c/Backup"
VELLORY2_DRIVES="C=$tmp/c;E=$tmp/c/Backup" run "nested" 1 --check 'FILE=C:\nested.ini' SOURCE=C BACKUP=E MAKE=Y
expect_out "nested" "Line 3: E:\\Documents is missing on backup drive E ($tmp/c/Backup/Documents): Make creates it"
expect_out "nested" "Line 2: backup directory E:\\ ($tmp/c/Backup) lies inside source directory C:\\ ($tmp/c) of line 2"
expect_out "nested" "Line 3: backup directory E:\\Documents ($tmp/c/Backup/Documents) lies inside source directory C:\\ ($tmp/c) of line 2"
rmdir "$tmp/c/Backup"

# 3. A control file no run accepts is still explained, after the message
#    the run gives for it.
printf '[Documents]\r\n?:\\Documents\r\n' >"$tmp/c/none.ini"
run "no action" 1 --check 'FILE=C:\none.ini'
expect_err "no action" 'Invalid INI Control file data: C:\none.ini - Command Line Parameter'
expect_out "no action" '  heading of no action: every line below it is ignored'
expect_out "no action" '  ignored: no action heading above it'

# 4. A sound file: status 0.
printf '[Mkdir Copy Delete]\r\n?:\\Documents\r\n' >"$tmp/c/good.ini"
run "good" 0 --check 'FILE=C:\good.ini' SOURCE=C BACKUP=E MAKE=Y
expect_out "good" '  Make, Copy, Delete: C:\Documents -> E:\Documents'
expect_out "good" 'Nothing looks wrong'

# 5. The run itself is unchanged: the line that --check called ignored
#    backs up nothing, and the run says it succeeded.
printf '[Copy]\r\n?:/Documents\r\n?:\\Music\r\n' >"$tmp/c/slashes.ini"
mkdir -p "$tmp/e/Music"
run "run unchanged" 0 'FILE=C:\slashes.ini' SOURCE=C BACKUP=E ALL=N COPY=YN EXECUTE
expect_out "run unchanged" 'Execute: Verify, Copy for Source C -> Backup E was Sucessful!'
[ -e "$tmp/e/Documents" ] && fail "run unchanged: ?:/Documents was copied"

# 6. Without a control file --check says what it needs.
mkdir -p "$tmp/fresh"
VELLORY2_HOME="$tmp/fresh" run "no file" 1 --check
expect_err "no file" 'vellory2-cli: --check needs a control file, e.g. --check FILE=C:\mine.ini'
finish cli_check
