# Shared by the benchmark scripts; sourced with the script's arguments:
#   [--smoke] [build dir]
# Sets smoke, root, build, out (where generated trees live; a temporary
# directory in a smoke run), dirs, files and big (the tree and file sizes),
# and offers measure, ratio and show.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
smoke=0
if [ "${1:-}" = "--smoke" ]; then smoke=1; shift; fi
build=$(cd "${1:-${VELLORY2_BUILD_DIR:-$root/build}}" && pwd)

if [ $smoke = 1 ]; then
  out=$(mktemp -d "${TMPDIR:-/tmp}/vellory2-bench-XXXXXX")
  trap 'rm -rf "$out"' EXIT
  dirs=20 files=300 big=$((8 << 20))
else
  out=${VELLORY2_BENCH_DIR:-$root/bench/out}
  dirs=2000 files=100000 big=$((1 << 30))
  command -v hyperfine >/dev/null || { echo "hyperfine is needed for the full run" >&2; exit 1; }
fi
mkdir -p "$out"

# measure PREPARE COMMAND...: the median and mean wall time (median[],
# mean[]) and mean CPU time, user + system (cpu[]), of each command: hyperfine
# in a full run, one timed run in a smoke. PREPARE (may be empty) runs before
# every run. A command that exits non-zero ("nothing to copy") still counts;
# the scripts check results.
declare -A median mean cpu
measure() {
  local prepare=$1 cmd start end
  shift
  if [ $smoke = 1 ]; then
    for cmd in "$@"; do
      [ -z "$prepare" ] || bash -c "$prepare"
      start=$(date +%s%N)
      bash -c "$cmd" >/dev/null 2>&1 || true
      end=$(date +%s%N)
      mean[$cmd]=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.6f", ns / 1e9 }')
      median[$cmd]=${mean[$cmd]} cpu[$cmd]=${mean[$cmd]}
    done
  else
    local csv=$out/hyperfine-$$.csv
    local args=(--style basic -i --warmup "${warmup:-1}" --runs "${runs:-5}" --export-csv "$csv")
    [ -z "$prepare" ] || args+=(--prepare "$prepare")
    hyperfine "${args[@]}" "$@" >&2
    while IFS=$'\t' read -r cmd md m c; do
      median[$cmd]=$md mean[$cmd]=$m cpu[$cmd]=$c
    done < <(python3 -c 'import csv,sys
for r in csv.DictReader(open(sys.argv[1])):
    print("%s\t%s\t%s\t%.6f" % (r["command"], r["median"], r["mean"], float(r["user"]) + float(r["system"])))' "$csv")
    rm -f "$csv"
  fi
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }

# keep NAME COMMAND: the figures of COMMAND, kept under NAME before the
# command is measured again.
keep() { median[$1]=${median[$2]} mean[$1]=${mean[$2]} cpu[$1]=${cpu[$2]}; }

# show LABEL OURS PEER GOAL: the median wall time decides. On a virtual
# machine a run now and then takes several times as long (up to 1.6 s for
# a 0.25 s copy, for the peer as for us: memory the host took back is
# touched again), and one such run moves the mean more than the change it
# should show. The mean's ratio is printed beside it, and the CPU ratio,
# the steadier one on a shared machine.
show() {
  printf '%-46s wall %8.3fs vs %8.3fs ratio %s (goal %s), mean ratio %s, cpu ratio %s\n' "$1" \
    "${median[$2]}" "${median[$3]}" "$(ratio "${median[$2]}" "${median[$3]}")" "$4" \
    "$(ratio "${mean[$2]}" "${mean[$3]}")" "$(ratio "${cpu[$2]}" "${cpu[$3]}")"
}
