#!/usr/bin/env bash
# The engine against its peers, measured in one run on each generated tree:
#   listing a tree          quillon2 C:\tree /s /b          vs find -printf '%s %T@ %p\n'
#   comparing two trees     quillon2 C:\a E:\b /s/rs/nf     vs rsync -a --dry-run a/ b/
#   peak memory per listed item of the listing (/usr/bin/time -v)
# The same again on a tree of 300,000 small files, so the scaling shows
# (VELLORY2_BENCH_SCALE=0 leaves it out; its first run takes minutes to make).
# Usage: bench/engine.sh [--smoke] [build dir]
#   full run: a 100,000-file tree, timed with hyperfine;
#   --smoke:  tiny trees, each command once, and a check that the comparison
#             of identical trees finds nothing.
# Trees live in $VELLORY2_BENCH_DIR (default bench/out), made once and kept.
set -euo pipefail
source "$(dirname "$0")/common.sh"
q=$build/quillon2
[ -x "$q" ] || { echo "build first: $q missing" >&2; exit 1; }
tree=$out/engine-a-$files
copy=$out/engine-b-$files

# The platform benchmarks' generator when it is built; else the same kind of
# tree (fixed seed, size mix, set times) from a few lines of Python.
make_tree() {
  if [ -x "$build/bench/bench_treegen" ]; then
    "$build/bench/bench_treegen" tree "$1" "$2" "$3" >/dev/null
  else
    python3 - "$1" "$2" "$3" <<'PY'
import os, random, sys
root, ndirs, nfiles = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(0x5eed)
stems = ["report", "Photo", "notes", "Invoice 2024", "data", "README", "letter", "img", "backup copy"]
exts = [".txt", ".jpg", ".DOC", ".pdf", "", ".tar.gz", ".html", ".c"]
dirs = [root]
os.mkdir(root)
for i in range(1, ndirs):
    d = os.path.join(rng.choice(dirs), "dir_%d" % i)
    os.mkdir(d)
    dirs.append(d)
for i in range(nfiles):
    p = os.path.join(rng.choice(dirs), "%s_%d%s" % (rng.choice(stems), i, rng.choice(exts)))
    pick = rng.randrange(100)
    size = rng.randrange(2048) if pick < 80 else (2048 + rng.randrange(30 * 1024) if pick < 98 else 32768 + rng.randrange(224 * 1024))
    with open(p, "wb") as f:
        f.write(os.urandom(size))
    t = 1600000000 + rng.randrange(100000000)
    os.utime(p, (t, t))
PY
  fi
}
drives="C=$out;E=$out"
peak() { { /usr/bin/time -v bash -c "exec $1 >/dev/null" 2>&1 || true; } | awk -F': ' '/Maximum resident set size/ { print $2 }'; }
rss_base=$(peak "$q --drives '$drives' /ver")

# ratios KIND DIRECTORIES FILES: generates (once) a tree and its copy, then
# times and prints the listing and the comparison against their peers.
ratios() {
  local kind=$1 ndirs=$2 nfiles=$3
  local tree=$out/engine-$kind-a-$nfiles copy=$out/engine-$kind-b-$nfiles
  if [ ! -d "$tree" ]; then
    if [ "$kind" = small ] && [ -x "$build/bench/bench_treegen" ]; then
      "$build/bench/bench_treegen" small "$tree" "$ndirs" "$nfiles" >/dev/null
    else
      make_tree "$tree" "$ndirs" "$nfiles"
    fi
  fi
  [ -d "$copy" ] || cp -a "$tree" "$copy"
  local list_q="$q --drives '$drives' 'C:\\$(basename "$tree")' /s /b"
  local list_find="find '$tree' -printf '%s %T@ %p\n'"
  local cmp_q="$q --drives '$drives' 'C:\\$(basename "$tree")' 'E:\\$(basename "$copy")' /s/rs/nf"
  local cmp_rsync="rsync -a --dry-run '$tree/' '$copy/'"
  measure "" "$list_q" "$list_find" "$cmp_q" "$cmp_rsync"

  # Identical trees: the comparison must find nothing new or newer.
  local found
  found=$(bash -c "$cmp_q" | tail -n 2 | head -n 1 || true)
  case "$found" in
    "File Not Found: Subdirectories Included!") ;;
    *) echo "comparison of identical trees found something: $found" >&2; exit 1 ;;
  esac

  local items rss_list
  items=$(bash -c "$list_q" | grep -vc -e '^Drive ' -e '^Subdirectories' -e '^Local ' -e '^Sort ' -e '^Source ' || true)
  rss_list=$(peak "$list_q")
  echo "== quillon2 on $nfiles files in $ndirs directories ($items listed items) =="
  show "listing: quillon2 /s /b vs find -printf" "$list_q" "$list_find" "<= 1.0"
  show "comparison: /s/rs/nf vs rsync --dry-run" "$cmp_q" "$cmp_rsync" "<= 0.45"
  awk -v r="$rss_list" -v b="$rss_base" -v n="$items" 'BEGIN {
    printf "peak memory of the listing: %d KiB (%d KiB for /ver): %.0f bytes per listed item (goal <= 120)\n",
           r, b, (n > 0 ? (r - b) * 1024 / n : 0) }'
}

ratios tree "$dirs" "$files"
if [ "${VELLORY2_BENCH_SCALE:-1}" != 0 ]; then
  if [ $smoke = 1 ]; then ratios small 120 3000; else ratios small 12000 300000; fi
fi
