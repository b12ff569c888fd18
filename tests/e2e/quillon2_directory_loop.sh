#!/usr/bin/env bash
# quillon2 over a tree that holds itself through a bind mount: the walk
# names the loop once, does not enter it, and ends; one directory bound at
# two places side by side is walked at both. Bind mounts need root: in a
# private mount namespace, so nothing outlives the test.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/checks.bash"
if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
  echo "quillon2_directory_loop: bind mounts need root, skipped"
  exit 0
fi
mkdir -p "$tmp/c/top/loop" "$tmp/c/top/one" "$tmp/c/top/two" "$tmp/c/shared"
echo a >"$tmp/c/top/a.txt"
echo s >"$tmp/c/shared/s.txt"

# in_namespace ARGS...: quillon2 with the bind mounts in place.
in_namespace() {
  timeout 60 unshare -m --propagation private sh -c '
    mount --bind "$1/c/top" "$1/c/top/loop" &&
    mount --bind "$1/c/shared" "$1/c/top/one" &&
    mount --bind "$1/c/shared" "$1/c/top/two" || exit 99
    shift
    exec "$@"' sh "$tmp" "$q" --drives "C=$tmp/c" "$@" >"$tmp/out" 2>"$tmp/err"
}

# A delete reads its tree as it walks, not ahead: nobody confirms it here,
# so it deletes nothing.
loop='Directory loop (it lies on its own path), not read: "C:\top\loop\"'
for options in /s /s/ts /fm/del/s/k; do
  in_namespace 'C:\top' "$options" </dev/null
  status=$?
  [ "$status" = 124 ] && fail "$options: the walk did not end"
  [ "$status" = 99 ] && fail "$options: bind mounts failed"
  [ "$(grep -cxF "$loop" "$tmp/err")" = 1 ] || fail "$options: stderr [$(cat "$tmp/err")] want [$loop] once"
  grep -q 'top\\loop\\' "$tmp/out" && fail "$options: the loop was entered"
done
in_namespace 'C:\top' /s
for both in one two; do
  grep -qxF "C:\\top\\$both\\*.*  (Files)" "$tmp/out" || fail "side by side: $both not walked"
done
[ -e "$tmp/c/top/a.txt" ] || fail "the delete listing deleted"

finish quillon2_directory_loop
