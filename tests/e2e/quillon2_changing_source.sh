#!/usr/bin/env bash
# A source file that changes while it is copied is not taken as copied: a
# writer changes it all through the run, so both tries of the copy see its
# modification time change. The run reports the file, fails with the copy
# failure code, and the old backup copy stays as it was, with no half copy
# beside it.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
# The source in memory where it can be: on a disk the writer's changes can
# wait for the journal as long as a copy lasts.
c=$tmp/c
if shm=$(mktemp -d -p /dev/shm 2>/dev/null); then
  c=$shm
  trap 'rm -rf "$shm"; chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
fi
mkdir -p "$c/src" "$tmp/e/bak"
src=$c/src/grow.log
bak=$tmp/e/bak/grow.log
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

printf 'old backup\n' >"$bak"
touch -d '2000-01-01 00:00:00' "$bak"
old_state=$(stat -c '%s %Y' "$bak")
# Large enough that each try of the copy lasts many of the writer's changes.
head -c $((32 << 20)) /dev/zero >"$src"

# Writer and copy share one CPU: a pause of a CPU (a virtual machine's
# host taking it away) then holds up both alike, and the copy, at a low
# priority, leaves the writer its turns.
pin=
cpu=$(taskset -cp $$ 2>/dev/null | sed 's/.*: //; s/[-,].*//')
[ -n "$cpu" ] && pin="taskset -c $cpu"

# The writer gives the source a new modification time, a nanosecond later
# each time, until told to stop (or its parent is gone), and says when it
# has begun (a line on a pipe). Only the inode changes: no data to write
# back can hold it up.
mkfifo "$tmp/stop.begun"
exec 7<>"$tmp/stop.begun"
python3 - "$src" "$tmp/stop" "$$" <<'PY' &
import os, sys, time
path, stop, parent = sys.argv[1], sys.argv[2], int(sys.argv[3])
base = time.time_ns()
os.utime(path, ns=(base, base))
with open(stop + ".begun", "w") as begun:
    begun.write("begun\n")
for n in range(1, 100_000_000):
    os.utime(path, ns=(base + n, base + n))
    if n % 1000 == 0 and (os.path.exists(stop) or os.getppid() != parent):
        break
PY
writer=$!
# Two minutes: only a writer that never starts takes that long.
read -r -t 120 -u 7 _ || fail "the writer did not begin"
exec 7<&-
# Pinned only now: started on a busy CPU, Python takes seconds to begin.
[ -n "$cpu" ] && taskset -cp "$cpu" $writer >/dev/null

$pin nice -n 10 "$q" --drives "C=$c;E=$tmp/e" 'C:\src' 'E:\bak' /fm/cp/s/rs/nf/-k >"$tmp/out" 2>"$tmp/err"
status=$?
touch "$tmp/stop"
wait $writer

[ $status = 8 ] || fail "exit status $status, not 8 (copy failures)"
grep -qxF 'Error: File changed while copied' "$tmp/out" "$tmp/err" || {
  fail "no \"File changed while copied\""
  sed 's/^/  /' "$tmp/out" "$tmp/err"
}
grep -qF '"C:\src\grow.log"' "$tmp/out" "$tmp/err" || fail "the failure does not name the file"
printf 'old backup\n' | cmp -s - "$bak" || fail "the old backup copy was replaced"
[ "$(stat -c '%s %Y' "$bak")" = "$old_state" ] || fail "the old backup copy was touched"
left=$(find "$tmp/e/bak" -mindepth 1 ! -name grow.log)
[ -z "$left" ] || fail "left in the backup: $left"
[ $failures = 0 ] && echo "PASS quillon2 changing source"
exit $((failures > 0))
