# Sourced after sandbox.bash by the scripts that run vellory2-cli and count
# failures: fail, run and the checks of what it wrote.
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# run NAME WANT_STATUS ARGS...: runs the CLI without a terminal.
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

expect_out() {  # NAME TEXT: a line of stdout
  grep -qxF -- "$2" "$tmp/out" || { fail "$1: no line [$2] in stdout"; sed 's/^/  out: /' "$tmp/out"; }
}
expect_err() {  # NAME TEXT: a line of stderr
  grep -qxF -- "$2" "$tmp/err" || { fail "$1: no line [$2] in stderr"; sed 's/^/  err: /' "$tmp/err"; }
}
