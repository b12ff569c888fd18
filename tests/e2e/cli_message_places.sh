#!/usr/bin/env bash
# A message that names a drive letter or a Windows path is followed by one
# indented line with the host folder behind it and, where there is one, the
# fix; the message itself stays as it is. FILE= with a path on no drive
# says which drive roots exist and how to write the path.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e;G=$tmp/gone"
mkdir -p "$tmp/c/Data" "$tmp/e" "$tmp/x"
echo "data" >"$tmp/c/Data/a.txt"

# expect_pair NAME MESSAGE NOTE...: the message on stderr, the notes on the
# lines right after it.
expect_pair() {
  local name=$1 message=$2
  shift 2
  expect_err "$name" "$message"
  local got want
  got=$(grep -xF -A$# -- "$message" "$tmp/err" | tail -n +2)
  want=$(printf '%s\n' "$@")
  [ "$got" = "$want" ] || { fail "$name: lines after the message"; diff <(echo "$want") <(echo "$got"); }
}

# 1. A source directory that is not there.
printf '[Copy]\r\n?:\\Data\r\n?:\\Missing\r\n' >"$tmp/c/mine.ini"
run "missing source" 1 'FILE=C:\mine.ini' SOURCE=C BACKUP=E ALL=N COPY=YN EXECUTE
expect_pair "missing source" 'Invalid Source Drive C Directory: "C:\Missing" - Command Line Parameter' \
  "  C:\\Missing is $tmp/c/Missing, which does not exist"

# 2. A backup directory that is not there, and the fix.
printf '[Copy]\r\n?:\\Data\r\n' >"$tmp/c/mine.ini"
run "missing backup" 1 'FILE=C:\mine.ini' SOURCE=C BACKUP=E ALL=N COPY=YN EXECUTE
expect_pair "missing backup" 'Invalid Backup Drive E Directory: "E:\Data" - Command Line Parameter' \
  "  E:\\Data is $tmp/e/Data, which does not exist; Make (MAKE=Y) creates it"

# 3. Letters: one whose folder is gone, one with no folder at all.
run "gone" 1 BACKUP=G
expect_pair "gone" 'Invalid Backup Drive Letter: G - Command Line Parameter' "  G is $tmp/gone, which does not exist"
run "no folder" 1 SOURCE=Q
expect_pair "no folder" 'Invalid Source Drive Letter: Q - Command Line Parameter' \
  "  Q has no folder (drive roots: C=$tmp/c, E=$tmp/e, G=$tmp/gone)"

# 4. A letter the control file does not allow.
printf '[Allowed Drives]\r\nABD=--------------------------\r\n[Copy]\r\n?:\\Data\r\n' >"$tmp/c/locked.ini"
mkdir -p "$tmp/e/Data"
run "not allowed" 1 'FILE=C:\locked.ini' SOURCE=C BACKUP=E ALL=N COPY=YN EXECUTE
expect_pair "not allowed" 'Not Allowed Backup Drive Letter: E - Command Line Parameter' \
  "  E is $tmp/e; the control file's ABD= line does not allow it"

# 5. FILE= with a host path outside every drive: where the path went, the
#    drive roots, and how to write it.
printf '[Copy]\r\n?:\\Data\r\n' >"$tmp/x/mine.ini"
run "file on no drive" 1 "FILE=$tmp/x/mine.ini"
roots="drive roots: C=$tmp/c, E=$tmp/e, G=$tmp/gone"
expect_pair "file on no drive" "Unable to open INI File: \"$tmp/x/mine.ini\" - Command Line Parameter" \
  "  Control files are read from drive C ($tmp/c); $roots. For $tmp/c/mine.ini write FILE=C:\\mine.ini"
# The same path written as a Windows path.
windows="C:$(echo "$tmp/x/mine.ini" | tr / '\\')"
run "windows form" 1 "FILE=$windows"
expect_pair "windows form" "Unable to open INI File: \"$windows\" - Command Line Parameter" \
  "  $windows is $tmp/c$tmp/x/mine.ini, which does not exist" \
  "  Control files are read from drive C ($tmp/c); $roots. For $tmp/c/mine.ini write FILE=C:\\mine.ini"

# 6. Under a drive root a host path is found as it is; its Windows form
#    written from "/" is not, and the hint names the form to write.
mkdir -p "$tmp/home6"
export VELLORY2_HOME="$tmp/home6"
VELLORY2_DRIVES="C=$tmp" run "host path on a drive" 0 "FILE=$tmp/x/mine.ini"
VELLORY2_DRIVES="C=$tmp" run "file on a drive" 1 "FILE=$windows"
expect_err "file on a drive" "  Control files are read from drive C ($tmp); drive roots: C=$tmp. For $tmp/x/mine.ini write FILE=C:\\x\\mine.ini"
VELLORY2_DRIVES="C=$tmp" run "written so" 0 'FILE=C:\x\mine.ini'

# 7. A message that names no place gets no note.
mkdir -p "$tmp/home7"
export VELLORY2_HOME="$tmp/home7"
printf '[Copy]\r\n?:\\Data\r\n' >"$tmp/c/mine.ini"
run "same letters" 1 'FILE=C:\mine.ini' SOURCE=C BACKUP=C ALL=N COPY=YN EXECUTE
[ "$(cat "$tmp/err")" = 'Source and Backup Drive Letters must be Different - Command Line Parameter' ] ||
  fail "same letters: $(cat "$tmp/err")"
finish cli_message_places
