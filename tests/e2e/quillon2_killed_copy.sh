#!/usr/bin/env bash
# A backup killed with SIGKILL while small files are copied several at once
# leaves no half file under a final name: every file the backup holds is
# whole and equal to its source, and a second run completes the backup.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
mkdir -p "$tmp/c/src" "$tmp/e/bak"
drives="C=$tmp/c;E=$tmp/e"
src=$tmp/c/src
bak=$tmp/e/bak
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# Many small files (copied by workers) and a few large ones between them.
python3 - "$src" <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(7)
for d in range(20):
    os.makedirs(os.path.join(root, "d%02d" % d))
    for f in range(100):
        size = rng.randrange(1, 64 * 1024) if f != 50 else (2 << 20)
        with open(os.path.join(root, "d%02d" % d, "f%03d.bin" % f), "wb") as out:
            out.write(os.urandom(size))
PY

"$q" --drives "$drives" 'C:\src' 'E:\bak' /fm/cp/s/rs/nf/-k >/dev/null 2>&1 &
pid=$!
# Killed once a part of the tree is copied.
for _ in $(seq 1 3000); do
  [ "$(find "$bak" -type f 2>/dev/null | head -n 300 | wc -l)" -ge 300 ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.01
done
kill -9 $pid 2>/dev/null && killed=1 || killed=0
wait $pid 2>/dev/null

copied=0
while IFS= read -r -d '' file; do
  rel=${file#"$bak"/}
  case $(basename "$rel") in .*.v2~*) continue ;; esac  # a named temporary file is no final name
  copied=$((copied + 1))
  cmp -s "$file" "$src/$rel" || fail "half or wrong file under its final name: $rel"
done < <(find "$bak" -type f -print0)
[ $killed = 1 ] || echo "note: the copy ended before it could be killed ($copied files)"
[ $copied -gt 0 ] || fail "nothing was copied before the kill"

# The next run finishes the backup.
"$q" --drives "$drives" 'C:\src' 'E:\bak' /fm/cp/s/rs/nf/-k >/dev/null 2>&1
find "$bak" -name '.*.v2~*' -delete
diff -r "$src" "$bak" >/dev/null || fail "the second run left the backup unlike its source"

[ $failures = 0 ] && echo "PASS quillon2 killed copy ($copied whole files before the kill)"
exit $((failures > 0))
