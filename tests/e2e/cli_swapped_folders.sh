#!/usr/bin/env bash
# Two processes: a Duplicate run, and another process that keeps swapping the
# backup's folders for links to a folder outside the backup while it runs.
# Whenever the swaps come, nothing outside the backup is written, deleted or
# given another mode.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/checks.bash"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
mkdir -p "$tmp/c/ctl" "$tmp/victim"
for d in $(seq -w 1 40); do
  mkdir -p "$tmp/c/Data/d$d" "$tmp/e/Data/d$d"
  for f in $(seq -w 1 25); do
    echo "new $d $f" >"$tmp/c/Data/d$d/f$f.txt"
    echo "old $d $f" >"$tmp/e/Data/d$d/f$f.txt"
    echo "stale $d $f" >"$tmp/e/Data/d$d/gone$f.txt"
  done
  touch -d '2020-01-01' "$tmp/e/Data/d$d"/*.txt
done
for f in $(seq -w 1 25); do
  echo "victim $f" >"$tmp/victim/f$f.txt"
  echo "victim $f" >"$tmp/victim/gone$f.txt"
done
chmod 700 "$tmp/victim"
victim_sum=$(cat "$tmp/victim"/* | md5sum)
printf '[Header]\r\nSwap\r\n\r\n[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Copy Delete]\r\n"?:\\Data"\r\n' >"$tmp/c/ctl/swap.ini"

# The other process: each backup folder in turn becomes a link to the victim.
(
  for d in $(seq -w 1 40); do
    mv "$tmp/e/Data/d$d" "$tmp/e/Data/.d$d" 2>/dev/null && ln -s "$tmp/victim" "$tmp/e/Data/d$d"
    sleep 0.01
  done
) &
swapper=$!
setsid "$cli" 'FILE=C:\ctl\swap.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE EXIT \
  </dev/null >"$tmp/out" 2>"$tmp/err"
status=$?
wait "$swapper"

[ "$(cat "$tmp/victim"/* | md5sum)" = "$victim_sum" ] || fail "a file outside the backup was written"
[ "$(ls "$tmp/victim" | wc -l)" = 50 ] || fail "files outside the backup were added or deleted"
[ "$(stat -c %a "$tmp/victim")" = 700 ] || fail "the mode of a folder outside the backup changed"
# Timing decides which folders were swapped before the run reached them; a
# run that found one says so and fails.
if grep -q "symbolic link" "$tmp/out" "$tmp/err" && [ "$status" = 0 ]; then
  fail "the run met a linked folder and reported success"
fi
[ "$failures" = 0 ] || { sed 's/^/  out: /' "$tmp/out"; sed 's/^/  err: /' "$tmp/err"; }
finish cli_swapped_folders
