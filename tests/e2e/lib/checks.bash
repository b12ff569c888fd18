# Sourced after sandbox.bash: counting failures and running vellory2-cli.
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# run NAME STATUS ARGS...: vellory2-cli without a terminal, stdout and
# stderr in $tmp/out and $tmp/err, shown when the status is not STATUS.
run() {
  local name=$1 want=$2
  shift 2
  setsid "$cli" "$@" </dev/null >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$got" != "$want" ]; then
    fail "$name: status $got (want $want)"
    sed 's/^/  out: /' "$tmp/out"
    sed 's/^/  err: /' "$tmp/err"
  fi
}

# finish NAME: the closing line and the exit status.
finish() {
  [ "$failures" = 0 ] && echo "$1: all passed"
  exit $((failures > 0))
}
