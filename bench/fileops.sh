#!/usr/bin/env bash
# quillon2's file operations against their peers, measured in one run on the
# same generated trees:
#   first full backup      quillon2 C:\tree E:\bak /fm/a-s/cp/s/rs/nf/-k   vs cp -a and rsync -a
#   no-change backup       the same command on an up-to-date backup         vs rsync -a
#   one 1 GiB file         quillon2 C:\big.bin E:\ /fm/cp/-k                vs cp -a
#   versions on vs off     vellory2-cli DUPLICATE with VERSIONS=30 and =0: a no-change
#                          backup, and a backup after a tenth of the files changed
# Usage: bench/fileops.sh [--smoke] [build dir]
#   full run: a 100,000-file tree and a 1 GiB file, timed with hyperfine;
#   --smoke:  a tiny tree, each command once, and checks that the backups are exact.
# Trees live in $VELLORY2_BENCH_DIR (default bench/out), made once and kept.
set -euo pipefail
source "$(dirname "$0")/common.sh"
q=$build/quillon2
gen=$build/bench/bench_treegen
[ -x "$q" ] && [ -x "$gen" ] || { echo "build first: $q, $gen missing" >&2; exit 1; }
tree=$out/tree-$files
bigfile=$out/big-$big.bin
[ -d "$tree" ] || "$gen" tree "$tree" "$dirs" "$files" >/dev/null
[ -f "$bigfile" ] || "$gen" file "$bigfile" "$big"
work=$out/fileops
rm -rf "$work"
mkdir -p "$work"
export VELLORY2_HOME=$work/home
mkdir -p "$VELLORY2_HOME"
drives="C=$out;E=$work"
name=$(basename "$tree")

same_tree() { diff -r "$1" "$2" >/dev/null || { echo "$3: the backup differs from its source" >&2; exit 1; }; }

backup="$q --drives '$drives' 'C:\\$name' 'E:\\ours' /fm/a-s/cp/s/rs/nf/-k"
b_cp="cp -a '$tree' '$work/cp'"
b_rsync="rsync -a '$tree/' '$work/rsync'"

echo "== first full backup: $files files in $dirs directories =="
# A warm-up run each: without one, whichever command runs first pays for the
# writeback of the trees the previous run removed, and the ratios lean.
measure "rm -rf '$work/ours' '$work/cp' '$work/rsync'; mkdir '$work/ours'; sync" "$b_cp" "$backup" "$b_rsync"
rm -rf "$work/ours" "$work/cp"
mkdir "$work/ours"
bash -c "$backup" >/dev/null
same_tree "$tree" "$work/ours" "full backup"
keep first "$backup"
keep first_rsync "$b_rsync"
[ -d "$work/rsync" ] || bash -c "$b_rsync"

echo "== no-change backup =="
n_rsync="rsync -a '$tree/' '$work/rsync'"
measure "sync" "$backup" "$n_rsync"
counts=$(bash -c "$backup" | tail -n 2 | head -n 1 || true)
case "$counts" in
  "File Not Found"*) ;;
  *) echo "an up-to-date backup found something to copy: $counts" >&2; exit 1 ;;
esac

echo "== one file of $big bytes =="
bigname=$(basename "$bigfile")
f_ours="$q --drives '$drives' 'C:\\$bigname' 'E:\\' /fm/cp/-k"
f_cp="cp -a '$bigfile' '$work/big.cp'"
# Each copy of it takes 0.19-0.3 s here, for cp as for us: five runs leave
# too few for a goal of 5%.
runs=15 measure "rm -f '$work/$bigname' '$work/big.cp'; sync" "$f_cp" "$f_ours"
bash -c "$f_ours" >/dev/null
cmp "$bigfile" "$work/$bigname" || { echo "the file copy differs from its source" >&2; exit 1; }

keep nochange "$backup"

echo "== versions on and off: vellory2-cli Duplicate =="
cli=$build/vellory2-cli
mkdir -p "$work/v"
printf '[Mkdir Copy Delete]\r\n?:\\%s\r\n' "$name" >"$work/versions.ini"
duplicate() {
  echo "$cli --drives 'C=$out;E=$work/v;H=$work' 'FILE=H:\\versions.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM VERSIONS=$1 EXECUTE"
}
v_on=$(duplicate 30)
v_off=$(duplicate 0)
bash -c "$v_off" >/dev/null 2>&1
same_tree "$tree" "$work/v/$name" "Duplicate"
measure "sync" "$v_on" "$v_off"
keep nochange_on "$v_on"
keep nochange_off "$v_off"
changed=$((files / 10))
echo "== backup after $changed changed files, versions on and off =="
# awk reads to the end: head would close the pipe early, and find's SIGPIPE fails the script.
find "$tree" -type f | awk -v n="$changed" 'NR <= n' >"$work/changed.txt"
measure "xargs -d '\n' touch <'$work/changed.txt'; sync" "$v_on" "$v_off"
same_tree "$tree" "$work/v/$name" "Duplicate after changes"
kept=$(find "$work/v/.Vellory2Versions" -type f | wc -l)
[ "$kept" -ge "$changed" ] || { echo "versions on kept $kept versions of $changed changed files" >&2; exit 1; }

echo
echo "== ratios (quillon2 / peer) =="
show "first backup / cp -a" first "$b_cp" "<= 0.85"
show "first backup / rsync -a" first first_rsync "report"
show "no-change backup / rsync -a" nochange "$n_rsync" "<= 0.45"
show "1 file copy / cp -a" "$f_ours" "$f_cp" "<= 1.05"
show "no-change backup, versions on / off" nochange_on nochange_off "<= 1.10"
show "$changed changed files, versions on / off" "$v_on" "$v_off" "<= 1.10"
rm -rf "$work"
