#!/usr/bin/env bash
# --help and --version of the three programs: on stdout, status 0, readable
# on one screen, and naming every option and command word the programs take.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/checks.bash"
src=$(cd "$(dirname "$0")/../.." && pwd)/src

# answer NAME PROGRAM ARGS...: status 0, stdout in $tmp/out, nothing on stderr.
answer() {
  local name=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY "$@" </dev/null >"$tmp/out" 2>"$tmp/err"
  local got=$?
  [ "$got" = 0 ] || fail "$name: status $got"
  [ -s "$tmp/err" ] && fail "$name: stderr: $(cat "$tmp/err")"
  [ -s "$tmp/out" ] || fail "$name: nothing on stdout"
}

# fits NAME LINES: at most LINES lines of at most 80 columns.
fits() {
  local lines wide
  lines=$(wc -l <"$tmp/out")
  wide=$(awk 'length($0) > 80' "$tmp/out")
  [ "$lines" -le "$2" ] || fail "$1: $lines lines (at most $2)"
  [ -z "$wide" ] || fail "$1: lines wider than 80 columns: $wide"
}

has() {
  grep -qF -- "$2" "$tmp/out" || fail "$1: no \"$2\""
}

for program in vellory2 vellory2-cli quillon2; do
  [ -x "$build/$program" ] || continue
  answer "$program --version" "$build/$program" --version
  [ "$(sed -n 1p "$tmp/out")" = "$program (Vellory2) V2-98 for Linux" ] || fail "$program --version: $(sed -n 1p "$tmp/out")"
  grep -qE '^build [^ ]+, package version [0-9]+\.[0-9]+$' "$tmp/out" || fail "$program --version: no build line"
  answer "$program --help" "$build/$program" --help
  has "$program --help" "man $program"
done
# Before the window: a display is not needed, and --home takes its value.
if [ -x "$build/vellory2" ]; then
  answer "vellory2 --home DIR --version" "$build/vellory2" --home "$tmp" --version
  has "vellory2 --home DIR --version" "V2-98"
  # No display: a plain message naming the same run through vellory2-cli, status 2, no Qt abort.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$build/vellory2" --home "$tmp" FILE="a b.ini" DUPLICATE \
    </dev/null >"$tmp/out" 2>"$tmp/err"
  got=$?
  [ "$got" = 2 ] || fail "vellory2 without a display: status $got ($(cat "$tmp/err"))"
  grep -qF "no display found" "$tmp/err" || fail "vellory2 without a display: $(cat "$tmp/err")"
  grep -qF "vellory2-cli --home $tmp 'FILE=a b.ini' DUPLICATE" "$tmp/err" ||
    fail "vellory2 without a display: no vellory2-cli line: $(cat "$tmp/err")"
fi

answer "vellory2-cli --help" "$cli" --help
fits "vellory2-cli --help" 60
for option in --home --drives --list-drives --list --check --dry-run -n --exit-count --no-wait --version; do
  grep -qE -- "^  ([^ ].*[ ,])?$option( |,|$)" "$tmp/out" || fail "vellory2-cli --help: no option $option"
done
# Every backup word and [OPTIONS] word the command processor knows.
words=$(sed -n 's/^ *{"\([A-Z/._]*\)", *Word::.*/\1/p' "$src/backup/backup_commands.cpp"
  sed -n 's/.*{"\([A-Z]\{2,\}\)", *Command::.*/\1/p;s/.*}, *{"\([A-Z]\{2,\}\)", *Command::.*/\1/p' \
    "$src/settings/view_options.cpp")
[ "$(echo "$words" | wc -l)" -gt 30 ] || fail "the command word tables were not found"
for word in $words; do
  case $word in
    *_CONFIRM) has "vellory2-cli --help" "${word%_CONFIRM}_NOCONFIRM" ;;
    *) has "vellory2-cli --help" "$word" ;;
  esac
done
has "vellory2-cli --help" "_CONFIRM: ask"

answer "quillon2 --help" "$q" --help
fits "quillon2 --help" 60
cp "$tmp/out" "$tmp/help"
answer "quillon2 /?" "$q" '/?'
cmp -s "$tmp/out" "$tmp/help" || fail "quillon2 /? and --help differ"
has "quillon2 --help" 'A leading "/" starts an option'
has "quillon2 --help" 'C:\home\me is /home/me'
has "quillon2 --help" 'Return codes'

# /VER: the version, and the return code's low bits.
"$q" /VER </dev/null >"$tmp/out" 2>"$tmp/err"
status=$?
[ "$status" = 170 ] || fail "quillon2 /VER: status $status"
has "quillon2 /VER" "quillon2 (Vellory2) V2-98 for Linux"

finish help_and_version
