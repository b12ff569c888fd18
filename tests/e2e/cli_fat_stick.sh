#!/usr/bin/env bash
# A backup to a FAT32 and to an exFAT stick (FUSE mounts of small images).
# Every file the stick can hold is copied, its data whole, though the stick
# keeps no permissions or owner and times only to the second: that is said
# once a kind, with the count and the file system, and the run succeeds.
# A name FAT forbids, a symlink, the second of two names that differ only in
# case and, on FAT32, a file of 4 GiB are refused by name and fail the run;
# a link is never replaced by what it points to.
# The next run copies nothing again; --check says beforehand what the stick
# will not keep. Skipped (77) where nothing can be mounted.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
source "$(dirname "$0")/lib/fat_mount.bash"
args=('FILE=C:\ctl\mine.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE)
mounted=0

for kind in vfat exfat; do
  if ! mount_stick "$kind" "$tmp/$kind"; then
    echo "$kind: not tested: $stick_why"
    continue
  fi
  mounted=$((mounted + 1))
  c=$tmp/c-$kind
  export VELLORY2_DRIVES="C=$c;E=$tmp/$kind"
  fs=$(awk -v m="$tmp/$kind" '$5 == m { for (i = 7; $i != "-"; i++); print $(i + 1) }' /proc/self/mountinfo)
  [ "$fs" = fuseblk ] && fs="exfat (fuseblk)"
  mkdir -p "$c/ctl" "$c/Data/sub"
  printf '[Mkdir Copy Delete]\r\n?:\\Data\r\n' >"$c/ctl/mine.ini"
  echo "plain" >"$c/Data/plain.txt"
  echo "deep" >"$c/Data/sub/deep.txt"
  chmod 640 "$c/Data/plain.txt" "$c/Data/sub/deep.txt"
  touch -d '2024-01-02 03:04:05.123456789' "$c/Data/plain.txt" "$c/Data/sub/deep.txt"
  echo "colon" >"$c/Data/bad:name.txt"
  echo "dot" >"$c/Data/dot."
  ln -s plain.txt "$c/Data/link"
  echo "upper" >"$c/Data/Twin.txt"
  echo "lower" >"$c/Data/twin.txt"
  [ "$kind" = vfat ] && truncate -s 4G "$c/Data/huge.bin"  # sparse: no disk used

  # 1: E:\Data is missing until Make makes it.
  run "$kind check" 0 --check 'FILE=C:\ctl\mine.ini' SOURCE=C BACKUP=E MAKE=Y
  grep -qF "Backup drive E ($tmp/$kind) is $fs: it keeps no permissions, owners, symbolic links" "$tmp/out" ||
    { fail "$kind check: no word on the stick"; sed 's/^/  out: /' "$tmp/out"; }
  run "$kind first" 1 "${args[@]}"
  for f in bad:name.txt dot. link huge.bin; do
    [ -e "$tmp/$kind/Data/$f" ] || [ -L "$tmp/$kind/Data/$f" ] && fail "$kind: $f is in the backup"
  done
  expect_err "$kind bad name" 'Error: Name not allowed on the target file system'
  grep -qF '"C:\Data\bad:name.txt"' "$tmp/err" || fail "$kind: bad:name.txt not named"
  grep -qF '"C:\Data\dot."' "$tmp/err" || fail "$kind: dot. not named"
  grep -qF '"C:\Data\link"' "$tmp/err" || fail "$kind: the link not named"
  expect_err "$kind link" 'Error: The target file system holds no symbolic links'
  grep -qF '"C:\Data\twin.txt"' "$tmp/err" || fail "$kind: twin.txt not named"
  if [ "$kind" = vfat ]; then
    grep -qF '"C:\Data\huge.bin"' "$tmp/err" || fail "$kind: huge.bin not named"
    expect_err "$kind huge" 'Error: File too large'
  fi
  # Some FUSE file systems take a chmod without a word: what was kept decides.
  expect_out "$kind permissions" "Warning: 3 Files copied without their permissions: not held by $fs"
  expect_out "$kind times" "Warning: 3 Files copied without their exact modification times: not held by $fs"
  grep -q '^Warning: .*owner' "$tmp/out" && fail "$kind: an owner warning for files the runner owns"

  rm "$c/Data/bad:name.txt" "$c/Data/dot." "$c/Data/link" "$c/Data/twin.txt" "$c/Data/huge.bin" 2>/dev/null
  run "$kind again" 0 "${args[@]}"
  grep -q '^Warning' "$tmp/out" && fail "$kind again: warned about files it did not copy"
  grep -qF 'File Not Found: Subdirectories Included!' "$tmp/out" ||
    { fail "$kind again: copied again"; sed 's/^/  out: /' "$tmp/out"; }
  # Read last: fusefat gives a file it reads the time of the reading.
  for f in plain.txt sub/deep.txt; do
    cmp -s "$c/Data/$f" "$tmp/$kind/Data/$f" || fail "$kind: $f not copied whole"
  done
  # Of two names the stick takes for one, the same one is always kept.
  cmp -s "$c/Data/Twin.txt" "$tmp/$kind/Data/Twin.txt" || fail "$kind: Twin.txt not kept"
done

if [ "$mounted" = 0 ]; then
  echo "cli_fat_stick: skipped: no FAT or exFAT image could be mounted"
  exit 77
fi
finish cli_fat_stick
