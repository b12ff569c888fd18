# Sourced after sandbox.bash: mounts a small FAT32 or exFAT image through
# FUSE (fusefat; exfat-fuse on a loop device), as a USB stick would be, and
# unmounts it when the script ends. Needs root, /dev/fuse and the tools
# (scripts/setup.sh installs them); `mount_stick` says why when it cannot.
fat_mounts=()
fat_loops=()
unmount_sticks() {
  local m l
  for m in "${fat_mounts[@]}"; do fusermount -u "$m" 2>/dev/null || umount "$m" 2>/dev/null; done
  for l in "${fat_loops[@]}"; do losetup -d "$l" 2>/dev/null; done
}
trap 'unmount_sticks; chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT

# mount_stick KIND DIR [MB]: KIND vfat or exfat; 0 when mounted, else 1
# with the reason in $stick_why.
mount_stick() {
  local kind=$1 dir=$2 size=${3:-64} image="$2.img"
  stick_why=
  [ "$(id -u)" = 0 ] || { stick_why="needs root to mount"; return 1; }
  { : </dev/fuse; } 2>/dev/null || { stick_why="/dev/fuse cannot be opened"; return 1; }
  mkdir -p "$dir"
  truncate -s "${size}M" "$image"
  case $kind in
    vfat)
      command -v fusefat >/dev/null && command -v mkfs.vfat >/dev/null ||
        { stick_why="fusefat or mkfs.vfat missing (Debian: fusefat, dosfstools)"; return 1; }
      mkfs.vfat -F 32 "$image" >/dev/null 2>&1 || { stick_why="mkfs.vfat failed"; return 1; }
      fusefat -o rw+ "$image" "$dir" >/dev/null 2>&1 || { stick_why="fusefat cannot mount here"; return 1; }
      ;;
    exfat)
      command -v mount.exfat-fuse >/dev/null && command -v mkfs.exfat >/dev/null ||
        { stick_why="mount.exfat-fuse or mkfs.exfat missing (Debian: exfat-fuse, exfatprogs)"; return 1; }
      mkfs.exfat "$image" >/dev/null 2>&1 || { stick_why="mkfs.exfat failed"; return 1; }
      local loop
      loop=$(losetup -f --show "$image" 2>/dev/null) || { stick_why="no loop device for the image"; return 1; }
      fat_loops+=("$loop")
      mount.exfat-fuse "$loop" "$dir" >/dev/null 2>&1 || { stick_why="exfat-fuse cannot mount here"; return 1; }
      ;;
  esac
  fat_mounts+=("$dir")
  mountpoint -q "$dir" || { stick_why="the mount did not appear"; return 1; }
}
