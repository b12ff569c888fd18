#!/usr/bin/env bash
# quillon2 on its own as the window's engine: an invalid option beside /?
# fails the status, the settings file's sort order is the engine's, and
# /TS with /S counts each file's bytes once.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export VELLORY2_DRIVES="C=$tmp/c"
mkdir -p "$tmp/c/data/a/b/c"
head -c 10 /dev/zero >"$tmp/c/data/ten.txt"
head -c 100 /dev/zero >"$tmp/c/data/a/hundred.txt"
head -c 1000 /dev/zero >"$tmp/c/data/a/b/thousand.txt"
head -c 5 /dev/zero >"$tmp/c/data/a/b/c/five.txt"
head -c 50 /dev/zero >"$tmp/c/data/fifty.txt"
head -c 7 /dev/zero >"$tmp/c/data/seven.txt"

# q_run NAME STATUS ARGS...: quillon2 with stdout and stderr kept.
q_run() {
  local name=$1 want=$2
  shift 2
  "$q" "$@" </dev/null >"$tmp/out" 2>"$tmp/err"
  local got=$?
  [ "$got" = "$want" ] || { fail "$name: status $got (want $want)"; sed 's/^/  err: /' "$tmp/err"; }
}
# The names of the listing lines in their order (the columns follow the sort keys).
names() { awk '/\[/ { for (i = 1; i <= NF; i++) if ($i ~ /^[a-z]+(\.txt)?$/) { printf "%s ", $i; break } }' "$tmp/out"; }

# 1. Help with an invalid option: the help, the message and 16.
q_run "help and invalid" 16 '/?' /X
grep -q '^usage: quillon2' "$tmp/out" || fail "help and invalid: no help"
[ "$(cat "$tmp/err")" = 'Command Line Error - Invalid option:  /X' ] || fail "help and invalid: [$(cat "$tmp/err")]"
q_run "help" 0 '/?'
[ -s "$tmp/err" ] && fail "help: messages: $(cat "$tmp/err")"

# 2. The sort order of the settings file, as the window would sort.
q_run "default order" 0 'C:\data'
[ "$(names)" = "a fifty.txt seven.txt ten.txt " ] || fail "default order: $(names)"
printf '[OPTIONS]\r\nSD\r\nSORTORDER=-S\r\n\r\n[VELLORY2]\r\nALL=N\r\n' >"$VELLORY2_HOME/Vellory2.ini"
q_run "sort order" 0 'C:\data'
[ "$(names)" = "fifty.txt ten.txt seven.txt a " ] || fail "sort order: $(names)"
[ -s "$tmp/err" ] && fail "sort order: messages: $(cat "$tmp/err")"
mkdir -p "$tmp/other"
printf '[OPTIONS]\r\nSORTORDER=GN-E\r\n' >"$tmp/other/Vellory2.ini"
q_run "--home" 0 --home "$tmp/other" 'C:\data'
[ "$(names)" = "a fifty.txt seven.txt ten.txt " ] || fail "--home: $(names)"
q_run "/O wins" 0 'C:\data' /OS
[ "$(names)" = "a seven.txt ten.txt fifty.txt " ] || fail "/O wins: $(names)"
rm "$VELLORY2_HOME/Vellory2.ini"

# 3. Totals per subdirectory with the whole tree listed: each file once.
q_run "totals" 0 'C:\data\a' /S/TS
grep -qx 'Subdirectories: 3: 2 <DIR> + 3 Files=5 totaling 1,105 using .* bytes\.' "$tmp/out" ||
  fail "totals: $(grep totaling "$tmp/out")"
grep -q '^b    TS=1,005 ' "$tmp/out" || fail "totals: directory total $(grep '^b ' "$tmp/out")"
finish quillon2_standalone
