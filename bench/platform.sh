#!/usr/bin/env bash
# Platform layer against its peers, as ratios measured in one run:
#   enumeration of a tree with all fields   vs a bare readdir + fstatat loop
#   copying that tree                        vs cp -a (rsync -a shown too, and the
#                                            same copy through drive letters)
#   copying one 1 GiB file                   vs cp -a
# Usage: bench/platform.sh [--smoke] [build dir]
#   full run: a 100,000-file tree and a 1 GiB file, timed with hyperfine;
#   --smoke:  a tiny tree, each command once, checks that the copies are exact.
# Trees live in $VELLORY2_BENCH_DIR (default bench/out), made once and kept.
set -euo pipefail
source "$(dirname "$0")/common.sh"
gen=$build/bench/bench_treegen
drv=$build/bench/bench_platform
[ -x "$gen" ] && [ -x "$drv" ] || { echo "build first: $gen, $drv missing" >&2; exit 1; }
tree=$out/tree-$files
bigfile=$out/big-$big.bin
[ -d "$tree" ] || "$gen" tree "$tree" "$dirs" "$files"
[ -f "$bigfile" ] || "$gen" file "$bigfile" "$big"
work=$out/work
rm -rf "$work"
mkdir -p "$work"


echo "== enumeration: $files files in $dirs directories =="
e_ours="$drv enum $tree"
e_short="$drv enum $tree --short-names"
e_derived="$drv enum $tree --derived-attributes"
e_bare="$drv bare $tree"
runs=10 measure true "$e_bare" "$e_ours" "$e_short" "$e_derived"
"$drv" enum "$tree" | tee "$work/enum.txt"
"$drv" bare "$tree" | tee "$work/bare.txt"
[ "$(cut -d, -f1 "$work/enum.txt")" = "$(cut -d, -f1 "$work/bare.txt")" ] || { echo "entry counts differ" >&2; exit 1; }

echo "== tree copy =="
c_ours="$drv copy $tree $work/ours"
c_cp="cp -a $tree $work/cp"
c_win="$drv wincopy $tree $work/win"
c_rsync="rsync -a $tree/ $work/rsync"
measure "rm -rf $work/ours $work/win $work/cp $work/rsync; sync" "$c_cp" "$c_ours" "$c_win" "$c_rsync"
for copy in copy wincopy; do
  rm -rf "$work/ours"
  "$drv" $copy "$tree" "$work/ours" >/dev/null
  diff -r "$tree" "$work/ours" >/dev/null || { echo "$copy: tree copy differs from its source" >&2; exit 1; }
done
rm -rf "$work/ours" "$work/win" "$work/cp" "$work/rsync"

echo "== one file of $big bytes =="
f_ours="$drv copyfile $bigfile $work/big.ours"
f_cp="cp -a $bigfile $work/big.cp"
measure "rm -f $work/big.ours $work/big.cp; sync" "$f_cp" "$f_ours"
"$drv" copyfile "$bigfile" "$work/big.ours"
cmp "$bigfile" "$work/big.ours" || { echo "file copy differs from its source" >&2; exit 1; }
rm -f "$work/big.ours" "$work/big.cp"

echo
echo "== ratios (ours / peer) =="
[ $smoke = 1 ] && echo "(smoke: one run each on a tiny tree; these ratios say nothing)"
show "enumeration, all fields / readdir+fstatat" "$e_ours" "$e_bare" 1.15
show "enumeration, with 8.3 names / readdir+fstatat" "$e_short" "$e_bare" -
show "enumeration, no stored attr. / readdir+fstatat" "$e_derived" "$e_bare" -
show "tree copy / cp -a" "$c_ours" "$c_cp" 1.10
show "tree copy, Windows paths / cp -a" "$c_win" "$c_cp" -
show "tree copy / rsync -a" "$c_ours" "$c_rsync" -
show "1 file copy / cp -a" "$f_ours" "$f_cp" 1.10
rm -rf "$work"
