#!/usr/bin/env bash
# Clean lines name files to delete. A line that names a folder or a drive
# root, or whose pattern matches every name at a drive root (a control file
# cut short leaves "?:\"), is refused: the run deletes nothing, fails and
# names the line, and --check reports it. Emptying another folder stays
# allowed, and --check says so in words. --check takes allowed-drive keys
# as the run does: a key in lower case is not recognised.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
mkdir -p "$tmp/c/ctl" "$tmp/c/Documents" "$tmp/c/Temp/sub" "$tmp/e"
echo "the only copy" >"$tmp/c/Documents/letter.txt"
echo "scratch" >"$tmp/c/Temp/a.tmp"
echo "scratch" >"$tmp/c/Temp/sub/b.dat"

files_kept() {  # NAME
  [ "$(cat "$tmp/c/Documents/letter.txt" 2>/dev/null)" = "the only copy" ] || fail "$1: the source file is gone"
  [ -e "$tmp/c/Temp/a.tmp" ] || fail "$1: a Temp file is gone"
}

# 1. Each refused form: the run fails before anything is deleted.
cases=(
  '?:\|Clean Names a Drive Root: "C:\" in Line 4 of "C:\ctl\clean.ini"'
  '?:\*.*|Clean Matches Every File on the Drive: "C:\*.*" in Line 4 of "C:\ctl\clean.ini"'
  '"?:\Documents"|Clean Names a Folder: "C:\Documents" in Line 4 of "C:\ctl\clean.ini"'
)
for c in "${cases[@]}"; do
  line=${c%%|*}
  message=${c#*|}
  printf '[Copy]\r\n?:\\Documents\r\n[Clean]\r\n%s\r\n' "$line" >"$tmp/c/ctl/clean.ini"
  run "run $line" 1 'FILE=C:\ctl\clean.ini' SOURCE=C BACKUP=E ALL=N CLEAN=YN EXECUTE
  grep -qF -- "$message" "$tmp/out" "$tmp/err" || { fail "run $line: no message [$message]"; cat "$tmp/out" "$tmp/err"; }
  grep -qF 'was Sucessful' "$tmp/out" && fail "run $line: reported success"
  files_kept "run $line"

  run "check $line" 1 --check 'FILE=C:\ctl\clean.ini' SOURCE=C BACKUP=E
  grep -qF ': the run refuses it and deletes nothing (a Clean line names files)' "$tmp/out" ||
    { fail "check $line: not reported"; cat "$tmp/out"; }
  grep -qF 'Nothing looks wrong' "$tmp/out" && fail "check $line: nothing looks wrong"
done

# 2. Every file under another folder: allowed, and said in words.
printf '[Clean]\r\n?:\\Temp\\*.*\r\n' >"$tmp/c/ctl/temp.ini"
run "check temp" 0 --check 'FILE=C:\ctl\temp.ini' SOURCE=C
expect_out "check temp" '  Clean: C:\Temp\*.*; Clean deletes every file under C:\Temp'
run "run temp" 0 'FILE=C:\ctl\temp.ini' SOURCE=C ALL=N CLEAN=YN EXECUTE
[ -e "$tmp/c/Temp/a.tmp" ] && fail "run temp: a.tmp kept"
[ -e "$tmp/c/Temp/sub/b.dat" ] && fail "run temp: sub/b.dat kept"
files_kept_documents=$(cat "$tmp/c/Documents/letter.txt")
[ "$files_kept_documents" = "the only copy" ] || fail "run temp: the source file is gone"

# 3. A lower-case key: the run does not take it, nor does --check.
printf '[Allowed Drives]\r\nasd=--C\r\n\r\n[Copy]\r\n?:\\Documents\r\n' >"$tmp/c/ctl/keys.ini"
run "check keys" 1 --check 'FILE=C:\ctl\keys.ini' SOURCE=C BACKUP=E
expect_out "check keys" '  ignored: a key in lower case is not recognised; write ASD=--C'
finish cli_clean_guard
