#!/usr/bin/env bash
# A backup keeps its directories' modification times, as rsync -a does:
# new directories, and directories that were there and changed; the
# source's times never move. A copy quicker than a millisecond still shows
# its speed.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
mkdir -p "$tmp/c/ctl" "$tmp/c/Data/Mail/2025" "$tmp/c/Data/empty" "$tmp/e"
printf '[Mkdir Copy Delete]\r\n?:\\Data\r\n' >"$tmp/c/ctl/mine.ini"
echo "a" >"$tmp/c/Data/a.txt"
echo "m" >"$tmp/c/Data/Mail/m.txt"
echo "y" >"$tmp/c/Data/Mail/2025/y.txt"
touch -d '2021-03-04 05:06:07' "$tmp/c/Data/Mail/2025"
touch -d '2022-03-04 05:06:07' "$tmp/c/Data/Mail" "$tmp/c/Data/empty"
touch -d '2023-03-04 05:06:07' "$tmp/c/Data"
args=('FILE=C:\ctl\mine.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE)

# Directory names and times below a root; all times with files for the source.
dir_times() { (cd "$1" && find . -type d -printf '%p %T@\n' | sort); }
all_times() { (cd "$1" && find . -printf '%p %T@\n' | sort); }

source_before=$(all_times "$tmp/c/Data")
run "first" 0 "${args[@]}"
[ "$(dir_times "$tmp/e/Data")" = "$(dir_times "$tmp/c/Data")" ] ||
  { fail "first: directory times differ"; diff <(dir_times "$tmp/c/Data") <(dir_times "$tmp/e/Data"); }
[ "$(all_times "$tmp/c/Data")" = "$source_before" ] || fail "first: a source time moved"
speed=$(grep -o ' Copied @ [^ ]* B/S' "$tmp/out")
[ -n "$speed" ] || fail "first: no copy speed"
grep -q ' Copied @ 0\.00E0 B/S' "$tmp/out" && fail "first: a copy without a speed: $speed"

# A file added to a directory the backup holds already, and one deleted.
echo "n" >"$tmp/c/Data/Mail/n.txt"
rm "$tmp/c/Data/a.txt"
touch -d '2024-05-06 07:08:09' "$tmp/c/Data/Mail"
source_before=$(all_times "$tmp/c/Data")
run "changed" 0 "${args[@]}"
grep -q '^Mail ' <(cd "$tmp/e/Data" && find . -maxdepth 1 -name Mail -printf 'Mail %T@\n') || fail "changed: no Mail"
[ "$(stat -c %Y "$tmp/e/Data/Mail")" = "$(stat -c %Y "$tmp/c/Data/Mail")" ] || fail "changed: Mail's time not kept"
[ "$(all_times "$tmp/c/Data")" = "$source_before" ] || fail "changed: a source time moved"
finish cli_directory_times
