#!/usr/bin/env bash
# quillon2 copies and deletes on a generated tree: the first backup equals
# the source (contents, sizes, modification times), a second one copies
# exactly the new and newer files, and the delete run leaves what
# rsync -a --delete makes of the same trees.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
export TZ=UTC
mkdir -p "$VELLORY2_HOME" "$tmp/c" "$tmp/e/bak"
drives="C=$tmp/c;E=$tmp/e"
src=$tmp/c/src
bak=$tmp/e/bak
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

if [ -x "$build/bench/bench_treegen" ]; then
  "$build/bench/bench_treegen" tree "$src" 25 250 >/dev/null
else
  mkdir -p "$src/Dir 1/Dir 2"
  for i in $(seq 1 50); do head -c $((i * 37)) /dev/urandom >"$src/Dir $((i % 2 + 1))/file $i.txt" 2>/dev/null ||
    head -c $((i * 37)) /dev/urandom >"$src/file $i.txt"; done
fi
mkdir -p "$src/empty dir" "$src/.config"
printf 'hidden' >"$src/.config/settings"
ln -s "../README.link-target" "$src/.config/link"
printf 'linked' >"$src/README.link-target"
mkfifo "$src/a.fifo"  # a system file: /A-S keeps it out

# state DIR: one line per file and link: path, size, modification time.
state() { (cd "$1" && find . \( -type f -o -type l \) -printf '%P %s %T@\n' | sort); }
# inodes DIR: path and inode of every file.
inodes() { (cd "$1" && find . -type f -printf '%P\t%i\n' | sort); }
run() { "$q" --drives "$drives" "$@" >"$tmp/out" 2>"$tmp/err"; }

# 1. The first backup.
run 'C:\src' 'E:\bak' /fm/a-s/cp/s/rs/nf/-k || fail "first backup: exit $? $(cat "$tmp/err")"
[ -s "$tmp/err" ] && fail "first backup wrote to stderr: $(cat "$tmp/err")"
rm "$src/a.fifo"
diff -r "$src" "$bak" >/dev/null || fail "first backup differs: $(diff -r "$src" "$bak" | head -5)"
[ "$(state "$src")" = "$(state "$bak")" ] || fail "sizes or times differ: $(diff <(state "$src") <(state "$bak") | head -5)"
[ -d "$bak/empty dir" ] || fail "the empty directory was not made"
[ -L "$bak/.config/link" ] || fail "the symlink was not copied as a link"
grep -q ' Copied @ ' "$tmp/out" || fail "no copy summary: $(tail -n 2 "$tmp/out")"
[ -z "$(find "$bak" -name '.*.v2~*')" ] || fail "temporary files left"

# 2. After changes only the new and newer files are copied.
before=$(inodes "$bak")
some=$(cd "$src" && find . -type f -name '*.txt' | sort | head -n 3)
newer=$(echo "$some" | head -n 1)
older=$(echo "$some" | sed -n 2p)
printf 'changed' >>"$src/$newer"
touch -d '2001-01-01' "$src/$older"  # older than the backup: left alone
mkdir -p "$src/new dir/deeper"
printf 'n1' >"$src/new dir/deeper/n1.txt"
printf 'n2' >"$src/n2.doc"
run 'C:\src' 'E:\bak' /fm/a-s/cp/s/rs/nf/-k || fail "second backup: exit $? $(cat "$tmp/err")"
# The files that are new or got a new inode (a copy is renamed into place).
changed=$(awk -F'\t' 'NR == FNR { old[$1] = $2; next } !($1 in old) || old[$1] != $2 { print $1 }' \
  <(echo "$before") <(inodes "$bak"))
want=$(printf '%s\n' "${newer#./}" "n2.doc" "new dir/deeper/n1.txt")
[ "$(echo "$changed" | sort)" = "$(echo "$want" | sort)" ] || fail "second backup copied [$changed], want [$want]"
cmp -s "$src/$newer" "$bak/$newer" || fail "the newer file was not copied"
cmp -s "$src/$older" "$bak/$older" || fail "the older file changed in the backup"  # content is the same

# 3. Delete what has no source any more; compare with rsync --delete.
victim_dir=$(cd "$src" && find . -mindepth 1 -type d -name 'Dir *' | sort | tail -n 1)
rm -rf "$src/${victim_dir#./}" "$src/n2.doc" "$src/.config/settings"
cp -a "$bak" "$tmp/twin"
rsync -a --delete "$src/" "$tmp/twin/"
run 'E:\bak' 'C:\src' /fm/a-s/del/s/rs/nm/-k || fail "delete: exit $? $(cat "$tmp/err")"
listing() { (cd "$1" && find . -mindepth 1 | sort); }
[ "$(listing "$bak")" = "$(listing "$tmp/twin")" ] ||
  fail "delete left another tree than rsync --delete: $(diff <(listing "$bak") <(listing "$tmp/twin") | head -5)"
grep -q ' Deleted totaling ' "$tmp/out" || fail "no delete summary: $(tail -n 2 "$tmp/out")"

# 4. Without a terminal a confirmation is cancelled and nothing is done.
printf 'x' >"$src/unconfirmed.txt"
run 'C:\src' 'E:\bak' /fm/cp/s/rs/nf </dev/null
status=$?
[ $status = 255 ] || fail "unconfirmed copy: exit $status, want 255"
[ -e "$bak/unconfirmed.txt" ] && fail "an unconfirmed copy was made"
grep -q '^CANCELLED: ' "$tmp/err" || fail "no CANCELLED message: $(cat "$tmp/err")"

if [ $failures -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "quillon2 copy and delete: all checks passed"
