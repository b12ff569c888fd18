#!/usr/bin/env bash
# vellory2-cli with tagged-file references: line ranges, errors with their
# location, flow commands and the tracking file.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
export VELLORY2_DRIVES="C=$tmp"
cd "$tmp" || exit 1
failures=0

# expect NAME STATUS STDERR -- ARGS...
expect() {
  local name=$1 status=$2 want_err=$3
  shift 4
  "$cli" "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  local err
  err=$(cat "$tmp/err")
  if [ "$got" != "$status" ] || [ "$err" != "$want_err" ] || [ -s "$tmp/out" ]; then
    echo "FAIL $name: status $got (want $status)"
    echo "  stderr: [$err] want [$want_err]"
    failures=$((failures + 1))
  fi
}

printf 'bad one\r\nSD // status bar on\r\n:tag DT24\r\nbad four\r\n' >cmds.txt
printf 'F_FILE=N\nFLOOP 0 2 .+0\nFCALL sub\nFSTOP\n:sub SD\nFRETURN\n' >flow.txt

expect "range applied" 0 "" -- '<cmds.txt@2:3'
expect "range by tag" 0 "" -- '<cmds.txt@tag-1:tag'
expect "drive path" 0 "" -- '<C:\cmds.txt@2:3'
expect "quoted reference" 0 "" -- '"<cmds.txt@2:3"'
expect "bad line names its place" 1 \
  'Invalid command: "bad four" Line: 4 File: "<cmds.txt@2:4" - Command Line Parameter' -- '<cmds.txt@2:4'
expect "reversed range" 1 'File Tag1>Tag2: 5 > 3 - Command Line Parameter' -- '<cmds.txt@5:3'
expect "missing file" 1 'Unable to Open Input File: "none.txt" - Command Line Parameter' -- '<none.txt'
expect "flow command outside a file" 1 'FileStop Valid only in <File Mode - Command Line Parameter' -- 'FSTOP'
expect "flow commands" 0 "" -- '<flow.txt'

track="$VELLORY2_HOME/Vellory2TrackingFile.txt"
if ! [ -f "$track" ] || [ "$(grep -c 'Line 5: FileText: SD' "$track")" != 1 ] || ! grep -q 'Line 4: FileStop' "$track"; then
  echo "FAIL tracking file"
  cat "$track" 2>/dev/null
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "cli_tagged: all passed"
exit $((failures > 0))
