# Sourced after sandbox.bash by the scripts that run vellory2-cli and count
# failures: fail, run and finish, and the checks of what it wrote.
source "$(dirname "${BASH_SOURCE[0]}")/checks.bash"

expect_out() {  # NAME TEXT: a line of stdout
  grep -qxF -- "$2" "$tmp/out" || { fail "$1: no line [$2] in stdout"; sed 's/^/  out: /' "$tmp/out"; }
}
expect_err() {  # NAME TEXT: a line of stderr
  grep -qxF -- "$2" "$tmp/err" || { fail "$1: no line [$2] in stderr"; sed 's/^/  err: /' "$tmp/err"; }
}
