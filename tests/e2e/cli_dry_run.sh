#!/usr/bin/env bash
# vellory2-cli --dry-run lists what each step of a run would make, clean,
# copy and delete, and changes nothing: not the drives, not the settings
# file, not the program directory. Its exit status is the real run's.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
mkdir -p "$tmp/c/Data/sub" "$tmp/c/Data/empty" "$tmp/e"
printf 'hello' >"$tmp/c/Data/a.txt"
printf 'object' >"$tmp/c/Data/sub/x.obj"
printf 'bb' >"$tmp/c/Data/sub/b.txt"
printf '[Clean]\r\n?:\\Data\\sub\\*.obj\r\n\r\n[Mkdir Copy Delete]\r\n?:\\Data\r\n' >"$tmp/c/mine.ini"
# The settings file a user already has.
printf '[VELLORY2]\r\nSOURCE=C\r\nBACKUP=E\r\nALL=N\r\n\r\n' >"$VELLORY2_HOME/Vellory2.ini"
duplicate=('FILE=C:\mine.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM)

# Everything the dry run could change: the drives' trees with times and
# modes, and the program directory with its settings file.
state() {
  (cd "$tmp" && find c e home -printf '%y %M %p %s %T@\n' | sort && cat home/Vellory2.ini)
}

# 1. The first backup, previewed: Make, Clean, Copy and Delete, each with
#    what it would do; the last lines say whether the run would succeed.
before=$(state)
run "preview" 0 --dry-run "${duplicate[@]}" EXECUTE
[ "$(state)" = "$before" ] || { fail "preview: something changed"; diff <(echo "$before") <(state); }
want='Dry run: nothing is made, cleaned, copied or deleted, and the settings file stays as it is
Make Directories (C->E): "C:\mine.ini" (Line 5)
  would make E:\Data
Clean Intermediate (C): "C:\mine.ini" (Line 2)
  would delete 1 file (6 bytes)
Copy Files (C->E): "C:\mine.ini" (Line 5)
  would copy 2 files (7 bytes) and 2 directories
Delete Files (E<-C): "C:\mine.ini" (Line 5)
  would delete nothing
Dry run: Execute: Verify, Make, Clean, Copy, Delete for Source C -> Backup E would succeed; nothing was changed
It would make 1 directory, clean 1 file (6 bytes), copy 2 files (7 bytes) and 2 directories, delete nothing'
[ "$(cat "$tmp/out")" = "$want" ] || { fail "preview: stdout"; diff <(echo "$want") "$tmp/out"; }
[ -s "$tmp/err" ] && fail "preview: messages: $(cat "$tmp/err")"

# 2. The same preview with the tree made read-only: a write would fail
#    (for anyone but root) and show; the plan and the state stay the same.
chmod -R a-w "$tmp/c" "$tmp/e" "$VELLORY2_HOME"
run "read-only preview" 0 -n "${duplicate[@]}" EXECUTE
chmod -R u+w "$tmp/c" "$tmp/e" "$VELLORY2_HOME"
[ "$(cat "$tmp/out")" = "$want" ] || { fail "read-only preview: stdout"; diff <(echo "$want") "$tmp/out"; }
[ "$(state)" = "$before" ] || fail "read-only preview: something changed"

# 3. --list names every path; --exit-count gives the count the run would
#    give; without EXECUTE the dry run previews the run all the same.
run "list" 5 -n --list --exit-count "${duplicate[@]}"
for line in '    C:\Data\sub\x.obj' '    C:\Data\a.txt' '    C:\Data\sub\b.txt' '    C:\Data\empty' '    C:\Data\sub'; do
  expect_out "list" "$line"
done
grep -qF '    C:\Data\sub\x.obj' <(sed -n '/^Copy Files/,$p' "$tmp/out") && fail "list: a cleaned file is copied"
[ "$(state)" = "$before" ] || fail "list: something changed"

# 4. The real run does what the dry run said, with that exit count.
run "real run" 5 --exit-count "${duplicate[@]}" EXECUTE
expect_out "real run" 'Copy New/Modified Source Files to Backup:  2 Dirs  2 Files'
[ -f "$tmp/e/Data/sub/b.txt" ] || fail "real run: nothing copied"

# 5. After changes: what a second run would copy and delete, by name.
printf 'new' >"$tmp/c/Data/new.txt"
rm "$tmp/c/Data/a.txt"
before=$(state)
run "changes" 0 -n --list "${duplicate[@]}" EXECUTE
expect_out "changes" '  would copy 1 file (3 bytes)'
expect_out "changes" '    C:\Data\new.txt'
expect_out "changes" '  would delete 1 file (5 bytes), would keep 1 version'
expect_out "changes" '    E:\Data\a.txt'
[ "$(state)" = "$before" ] || fail "changes: something changed"

# 6. A run that would fail: the real run's message, the failure line and
#    its status; nothing listed after the failure.
printf '?:\\Missing\r\n' >>"$tmp/c/mine.ini"
run "missing source" 1 -n "${duplicate[@]}" EXECUTE
expect_err "missing source" 'Invalid Source Drive C Directory: "C:\Missing" - Command Line Parameter'
expect_out "missing source" 'Dry run: Execute: Verify, Make, Clean, Copy, Delete for Source C -> Backup E would fail; nothing was changed'
grep -q '^Copy Files' "$tmp/out" && fail "missing source: steps listed"
printf '[Mkdir Copy Delete]\r\n?:\\Data\r\n' >"$tmp/c/mine.ini"
before=$(state)

# 7. Steps that ask first: without a terminal nobody answers, so the real
#    run would be cancelled there, and the dry run says so and fails.
run "confirm" 1 -n 'FILE=C:\mine.ini' SOURCE=C BACKUP=E COPY/DELETE_CONFIRM EXECUTE
expect_out "confirm" '  would copy 1 file (3 bytes), after asking (without a terminal nobody answers: the run is cancelled here)'
expect_out "confirm" 'Dry run: Execute: Verify, Copy, Delete for Source C -> Backup E would fail; nothing was changed'
[ "$(state)" = "$before" ] || fail "confirm: something changed"

finish cli_dry_run
