#!/usr/bin/env bash
# vellory2-cli end to end: messages on stderr, exit status 0 / 1 / 2.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
export VELLORY2_DRIVES="C=$tmp"
failures=0

# expect NAME STATUS STDOUT STDERR -- ARGS...
expect() {
  local name=$1 status=$2 want_out=$3 want_err=$4
  shift 5
  "$cli" "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  local out err
  out=$(cat "$tmp/out")
  err=$(cat "$tmp/err")
  if [ "$got" != "$status" ] || [ "$out" != "$want_out" ] || [ "$err" != "$want_err" ]; then
    echo "FAIL $name: status $got (want $status)"
    echo "  stdout: [$out] want [$want_out]"
    echo "  stderr: [$err] want [$want_err]"
    failures=$((failures + 1))
  fi
}

expect "invalid command" 1 "" 'Invalid command: "xyz // note" - Command Line Parameter' -- 'xyz // note'
expect "valid commands" 0 "" "" -- 'SD;BUIO ; DT24'
expect "no command" 0 "" "" --
expect "unknown option" 2 "" "vellory2-cli: unknown option: --bogus
Try 'vellory2-cli --help'." -- --bogus
expect "missing value" 2 "" "vellory2-cli: --home needs a directory
Try 'vellory2-cli --help'." -- --home
expect "bad drive map" 2 "" "vellory2-cli: bad --drives map: Invalid drive map entry: Q
Try 'vellory2-cli --help'." -- --drives Q

"$cli" --help >"$tmp/out" 2>"$tmp/err"
if [ $? != 0 ] || ! grep -q '^Usage: vellory2-cli' "$tmp/out" || [ -s "$tmp/err" ]; then
  echo "FAIL help"
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "cli_basic: all passed"
exit $((failures > 0))
