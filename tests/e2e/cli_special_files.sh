#!/usr/bin/env bash
# Text files that are FIFOs, devices or huge are refused at once with a
# message naming them; nothing waits, nothing fills the memory, and the
# settings file's place is never taken from a FIFO.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
export VELLORY2_DRIVES="C=$tmp/c"
mkdir -p "$tmp/c"
failures=0

# expect NAME STATUS STDERR -- PROGRAM ARGS...  (a run that waits fails after 10 s)
expect() {
  local name=$1 status=$2 want_err=$3
  shift 4
  timeout 10 "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  local err
  err=$(cat "$tmp/err")
  if [ "$got" != "$status" ] || [ "$err" != "$want_err" ]; then
    echo "FAIL $name: status $got (want $status)"
    echo "  stderr: [$err] want [$want_err]"
    failures=$((failures + 1))
  fi
}

ini="$VELLORY2_HOME/Vellory2.ini"
mkfifo "$ini"
expect "settings file a FIFO" 1 "Not a Regular File: \"$ini\" - INI File Parameter
Not a Regular File: \"$ini\"" -- "$cli" SD
[ -p "$ini" ] || { echo "FAIL the settings FIFO was replaced"; failures=$((failures + 1)); }
rm -f "$ini"

mkfifo "$tmp/c/fifo.ini" "$tmp/c/list.txt" "$tmp/c/cmds.txt"
ln -s /dev/zero "$tmp/c/zero.ini"
truncate -s 3G "$tmp/c/huge.ini"  # sparse: no disk used
expect "control file a FIFO" 1 'Not a Regular File: "C:\fifo.ini" - Command Line Parameter' -- "$cli" 'FILE=C:\fifo.ini'
expect "control file a link to /dev/zero" 1 'Not a Regular File: "C:\zero.ini" - Command Line Parameter' \
  -- "$cli" 'FILE=C:\zero.ini'
expect "control file of 3 GB" 1 'File Too Large (over 64 MB): "C:\huge.ini" - Command Line Parameter' \
  -- "$cli" 'FILE=C:\huge.ini'
expect "command file a FIFO" 1 'Not a Regular File: "C:\cmds.txt" - Command Line Parameter' -- "$cli" '<C:\cmds.txt'
expect "exclude list a FIFO" 32 'Not a Regular File: "C:\list.txt"' -- "$q" 'C:\' '/E<C:\list.txt'

[ "$failures" = 0 ] && echo "cli_special_files: all passed"
exit $((failures > 0))
