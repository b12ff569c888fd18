#!/usr/bin/env bash
# The backup disk is unmounted during a Duplicate (lazily, as when a stick is
# pulled): nothing is written into the bare mount directory it leaves
# behind, and the run fails with a message that names the folder.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/checks.bash"
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: mounting needs root"
  exit 0
fi
mkdir -p "$tmp/c/ctl" "$tmp/e"
if ! mount -t tmpfs -o size=2g tmpfs "$tmp/e" 2>/dev/null; then
  echo "SKIP: no tmpfs can be mounted here"
  exit 0
fi
trap 'umount -l "$tmp/e" 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir "$tmp/e/Data"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
python3 - "$tmp/c/Data" <<'PY'
import os, sys
root = sys.argv[1]
chunk = os.urandom(1 << 20)
for d in range(10):
    os.makedirs(f"{root}/d{d}", exist_ok=True)
    for f in range(60):
        with open(f"{root}/d{d}/f{f}.bin", "wb") as out:
            out.write(chunk * 2)
PY
printf '[Header]\r\nUnplug\r\n\r\n[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Copy Delete]\r\n"?:\\Data"\r\n' >"$tmp/c/ctl/unplug.ini"

setsid "$cli" 'FILE=C:\ctl\unplug.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE EXIT \
  </dev/null >"$tmp/out" 2>"$tmp/err" &
run=$!
for _ in $(seq 1 1000); do
  [ -n "$(find "$tmp/e/Data" -name '*.bin' -print -quit 2>/dev/null)" ] && break
  sleep 0.005
done
if ! kill -0 "$run" 2>/dev/null; then
  echo "SKIP: the run ended before the disk could be unmounted"
  exit 0
fi
umount -l "$tmp/e"
wait "$run"
status=$?

[ -z "$(ls -A "$tmp/e")" ] || fail "files were written into the bare mount directory: $(find "$tmp/e" | head -5)"
[ "$status" = 0 ] && fail "the run reported success"
grep -q "Disk Changed" "$tmp/out" "$tmp/err" || fail "no message names the folder that changed"
[ "$failures" = 0 ] || { sed 's/^/  out: /' "$tmp/out"; sed 's/^/  err: /' "$tmp/err"; }
finish cli_unplugged_backup
