#!/usr/bin/env bash
# vellory2-cli with names that differ only in case (Photos/photos, Ä/ä,
# Report.txt/report.txt): on a backup that tells them apart each is backed
# up with its own content and a second run has nothing to do; on a vfat
# backup (as root, where one can be mounted) the first of each pair is
# backed up, the others are named and fail the run, and --check warns.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
printf '[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Mkdir Copy Delete]\r\n?:\\Data\r\n' \
  >"$tmp/mine.ini"
src=$tmp/c/Data
for d in Photos photos Ä ä; do
  mkdir -p "$src/$d"
  echo "in $d" >"$src/$d/a.jpg"
done
echo "upper" >"$src/Report.txt"
echo "lower" >"$src/report.txt"
duplicate() { run "$1" "$2" 'FILE=H:\mine.ini' SOURCE=C BACKUP="$3" ANCD DUPLICATE_NOCONFIRM EXECUTE; }

export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e;H=$tmp"
mkdir -p "$tmp/e"
duplicate "first backup" 0 E
duplicate "second backup" 0 E
expect_out "second backup" 'Copy New/Modified Source Files to Backup'
expect_out "second backup" 'Delete Non-Matching Backup Files vs Source'
diff -r "$src" "$tmp/e/Data" >/dev/null || { fail "case-sensitive backup differs"; diff -r "$src" "$tmp/e/Data"; }

# A vfat image: only as root, mounted by the kernel or else by fusefat.
fat_mount() {
  [ "$(id -u)" = 0 ] && command -v mkfs.vfat >/dev/null || return 1
  truncate -s 8M "$tmp/fat.img"
  mkfs.vfat -n CASEFAT "$tmp/fat.img" >/dev/null 2>&1 || return 1
  mkdir -p "$tmp/f"
  mount -o loop,utf8 "$tmp/fat.img" "$tmp/f" 2>/dev/null && return 0
  # fusefat writes no names beyond ASCII: there only the reports are checked.
  fuse=1
  command -v fusefat >/dev/null && [ -e /dev/fuse ] && fusefat -o rw+ "$tmp/fat.img" "$tmp/f" >/dev/null 2>&1
}
fuse=0
if fat_mount; then
  {
    trap 'umount "$tmp/f" 2>/dev/null; chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
    export VELLORY2_DRIVES="C=$tmp/c;F=$tmp/f;H=$tmp"
    for attempt in 1 2; do
      duplicate "vfat $attempt" 1 F
      for pair in 'Data\photos" (its name differs only in case from "Photos")' \
        'Data\ä" (its name differs only in case from "Ä")' \
        'Data\report.txt" (its name differs only in case from "Report.txt")'; do
        expect_err "vfat $attempt" "Copy To ignores case, not copied: \"C:\\$pair"
      done
      expect_err "vfat $attempt" 'Copy To ignores case: 3 names not copied (each differs only in case from another'"'"'s)'
    done
    if [ "$fuse" = 0 ]; then
      for f in Photos/a.jpg Ä/a.jpg; do
        cmp -s "$src/$f" "$tmp/f/Data/$f" || fail "vfat: $f is not the first one's copy"
      done
      [ "$(cat "$tmp/f/Data/Report.txt")" = upper ] || fail "vfat: Report.txt is not the first one's copy"
    fi
    run "vfat check" 1 --check 'FILE=H:\mine.ini' SOURCE=C BACKUP=F
    expect_out "vfat check" 'Line 6: C:\Data\Photos and C:\Data\photos differ only in case; backup drive F ignores case: only the first is backed up, the run fails'
    umount "$tmp/f"
  }
else
  echo "no vfat mount here: the backup that ignores case is not tried"
fi

finish cli_case_names
