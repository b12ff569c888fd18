#!/usr/bin/env bash
# The engine against its peers, measured in one run on one generated tree:
#   listing a tree          quillon2 C:\tree /s             vs find -printf '%s %T@ %p\n'
#   comparing two trees     quillon2 C:\a E:\b /s/rs/nf     vs rsync -a --dry-run a/ b/
#   peak memory per listed item of the listing (/usr/bin/time -v)
# Usage: bench/engine.sh [--smoke] [build dir]
#   full run: a 100,000-file tree, timed with hyperfine;
#   --smoke:  a tiny tree, each command once, and a check that the comparison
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
[ -d "$tree" ] || make_tree "$tree" "$dirs" "$files"
[ -d "$copy" ] || cp -a "$tree" "$copy"

drives="C=$out;E=$out"
list_q="$q --drives '$drives' 'C:\\$(basename "$tree")' /s"
list_find="find '$tree' -printf '%s %T@ %p\n'"
cmp_q="$q --drives '$drives' 'C:\\$(basename "$tree")' 'E:\\$(basename "$copy")' /s/rs/nf"
cmp_rsync="rsync -a --dry-run '$tree/' '$copy/'"


measure "" "$list_q" "$list_find" "$cmp_q" "$cmp_rsync"

# Identical trees: the comparison must find nothing new or newer.
found=$(bash -c "$cmp_q" | tail -n 2 | head -n 1 || true)
case "$found" in
  "File Not Found: Subdirectories Included!") ;;
  *) echo "comparison of identical trees found something: $found" >&2; exit 1 ;;
esac

peak() { { /usr/bin/time -v bash -c "exec $1 >/dev/null" 2>&1 || true; } | awk -F': ' '/Maximum resident set size/ { print $2 }'; }
items=$(bash -c "$list_q" | grep -vc -e '  (Files)$' -e '^Drive ' -e '^Subdirectories' -e '^Local ' -e '^Sort ' -e '^Source ' || true)
rss_list=$(peak "$list_q")
rss_base=$(peak "$q --drives '$drives' /ver")

echo "== quillon2 on $files files in $dirs directories ($items listed items) =="
show "listing: quillon2 /s vs find -printf" "$list_q" "$list_find" "report"
show "comparison: /s/rs/nf vs rsync --dry-run" "$cmp_q" "$cmp_rsync" "<= 0.7"
awk -v r="$rss_list" -v b="$rss_base" -v n="$items" 'BEGIN {
  printf "peak memory of the listing: %d KiB (%d KiB for /ver): %.0f bytes per listed item (goal < 200)\n",
         r, b, (n > 0 ? (r - b) * 1024 / n : 0) }'
