#!/usr/bin/env bash
# vellory2-cli runs that meet on one backup drive, and what a killed program
# leaves behind: a second run waits for the first (or, with --no-wait, fails
# at once) and Ctrl+C ends its wait; a run over several drives is refused
# when one of them is busy; two runs started together both end well; a
# leftover temporary copy in the backup is deleted like any file without a
# source; leftover temporary settings files go at the next start.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e;F=$tmp/f;G=$tmp/g"
mkdir -p "$tmp/c/ctl" "$tmp/c/Data/sub" "$tmp/e" "$tmp/f" "$tmp/g"
home=$VELLORY2_HOME
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

printf '[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nAMBD=-----FG\r\n\r\n[Mkdir Copy Delete]\r\n?:\\Data\r\n' \
  >"$tmp/c/ctl/mine.ini"
control='C:\ctl\mine.ini'
for i in $(seq 1 40); do head -c $((i * 700)) /dev/urandom >"$tmp/c/Data/sub/file $i.dat"; done
echo "one" >"$tmp/c/Data/one.txt"

# The backup equals the source and holds no temporary copy.
same_tree() {  # NAME BACKUP
  diff -r "$tmp/c/Data" "$2" >/dev/null || fail "$1: backup differs from source"
  [ -z "$(find "$2" -name '.*.v2~*')" ] || fail "$1: temporary files left in the backup"
}

# run NAME WANT_STATUS ARGS...: the CLI without a terminal, fd 9 (a lock
# the script holds) not inherited.
run() {
  local name=$1 want=$2
  shift 2
  "$cli" "$@" </dev/null >"$tmp/out" 2>"$tmp/err" 9>&-
  local got=$?
  if [ "$got" != "$want" ]; then
    fail "$name: status $got (want $want)"
    sed 's/^/  out: /' "$tmp/out"
    sed 's/^/  err: /' "$tmp/err"
  fi
}
expect() {  # NAME FILE TEXT: a whole line of the file
  grep -qxF -- "$3" "$2" || { fail "$1: no line [$3]"; sed 's/^/  /' "$2"; }
}
# Starts the CLI in the background, stdout to $tmp/bg.out, stderr through a
# pipe the script reads (fd 8) into $tmp/bg.err.
start() {
  rm -f "$tmp/bg.pipe" "$tmp/bg.err"
  mkfifo "$tmp/bg.pipe"
  "$cli" "$@" </dev/null >"$tmp/bg.out" 2>"$tmp/bg.pipe" 9>&- &
  pid=$!
  exec 8<"$tmp/bg.pipe"
}
# Reads the run's stderr until it writes this line; the rest is copied on.
# False when the run ends first (or nothing comes for two minutes: a hang).
wait_for_line() {  # TEXT
  local line
  while IFS= read -r -t 120 line <&8; do
    printf '%s\n' "$line" >>"$tmp/bg.err"
    if [ "$line" = "$1" ]; then
      cat <&8 >>"$tmp/bg.err" &
      drain=$!
      return 0
    fi
  done
  return 1
}
# Waits for the background run and what it writes; its status.
end_run() {
  wait "$pid"
  local status=$?
  [ -n "${drain:-}" ] && wait "$drain"
  drain=
  exec 8<&-
  return $status
}
# Duplicate runs onto E and onto G.
onto_e=("FILE=$control" SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE)
onto_g=("FILE=$control" SOURCE=C BACKUP=G ANCD DUPLICATE_NOCONFIRM EXECUTE)

# 1. A first run onto E leaves its lock file, named by a hash, in the
#    program directory.
run "first" 0 "${onto_e[@]}"
same_tree "first" "$tmp/e/Data"
locks=("$home"/Vellory2Run-*.lock)
[ ${#locks[@]} = 1 ] && [ -f "${locks[0]}" ] || fail "first: lock files [${locks[*]}]"
lock_e=${locks[0]}
[[ $(basename "$lock_e") =~ ^Vellory2Run-[0-9a-f]{16}\.lock$ ]] || fail "first: lock file name $lock_e"

# 2. While another run holds E, --no-wait fails at once and touches nothing.
exec 9>>"$lock_e"
flock -n 9 || fail "could not take E's lock"
echo "two" >"$tmp/c/Data/two.txt"
run "no wait" 1 --no-wait "${onto_e[@]}"
expect "no wait" "$tmp/err" "Backup Drive E in Use by Another Run: \"$tmp/e\" - Command Line Parameter"
expect "no wait" "$tmp/out" 'Execute: Verify, Make, Copy, Delete for Source C -> Backup E Failed!'
[ -e "$tmp/e/Data/two.txt" ] && fail "no wait: the backup was written"

# 3. Without it the run waits, says so, and goes on once the other ends.
start "${onto_e[@]}"
waiting="Waiting for Another Run onto Backup Drive E: \"$tmp/e\""
wait_for_line "$waiting" || fail "wait: no waiting line"
kill -0 "$pid" 2>/dev/null || fail "wait: the run did not wait"
[ -e "$tmp/e/Data/two.txt" ] && fail "wait: the backup was written while waiting"
flock -u 9
end_run
status=$?
[ "$status" = 0 ] || { fail "wait: status $status"; sed 's/^/  /' "$tmp/bg.err"; }
expect "wait" "$tmp/bg.out" 'Execute: Verify, Make, Copy, Delete for Source C -> Backup E was Sucessful!'
same_tree "wait" "$tmp/e/Data"

# 4. Ctrl+C ends the wait: the run fails and nothing is written.
flock -n 9 || fail "could not take E's lock again"
echo "three" >"$tmp/c/Data/three.txt"
start "${onto_e[@]}"
wait_for_line "$waiting" || fail "ctrl+c: no waiting line"
kill -INT "$pid"
end_run
status=$?
[ "$status" = 1 ] || fail "ctrl+c: status $status"
expect "ctrl+c" "$tmp/bg.err" "CANCELLED: $waiting - Command Line Parameter"
[ -e "$tmp/e/Data/three.txt" ] && fail "ctrl+c: the backup was written"
flock -u 9

# 5. Backup "*": one busy drive of F and G refuses the whole run.
run "onto G" 0 "${onto_g[@]}"
lock_g=$(ls "$home"/Vellory2Run-*.lock | grep -vxF "$lock_e")
[ -n "$lock_g" ] && [ "$(echo "$lock_g" | wc -l)" = 1 ] || fail "onto G: lock files [$lock_g]"
exec 9>>"$lock_g"
flock -n 9 || fail "could not take G's lock"
run "busy G" 1 --no-wait "FILE=$control" SOURCE=C 'BACKUP=*' ANCD DUPLICATE_NOCONFIRM EXECUTE
expect "busy G" "$tmp/err" "Backup Drive G in Use by Another Run: \"$tmp/g\" - Command Line Parameter"
[ -e "$tmp/f/Data" ] && fail "busy G: F was written"
flock -u 9
exec 9>&-

# 6. Two runs started together onto E: one waits for the other, both end
#    well, and no temporary copy is lost or left behind.
mkdir "$tmp/c/Data/more"
for i in $(seq 1 40); do head -c $((i * 900)) /dev/urandom >"$tmp/c/Data/more/file $i.dat"; done
"$cli" "${onto_e[@]}" </dev/null >"$tmp/a.out" 2>"$tmp/a.err" &
a=$!
"$cli" "${onto_e[@]}" </dev/null >"$tmp/b.out" 2>"$tmp/b.err" &
b=$!
wait "$a" || { fail "together: first status $?"; sed 's/^/  /' "$tmp/a.err"; }
wait "$b" || { fail "together: second status $?"; sed 's/^/  /' "$tmp/b.err"; }
same_tree "together" "$tmp/e/Data"

# 7. A temporary copy a killed run left in the backup has no source: Delete
#    removes it. A source file that only looks like one is backed up.
echo "half" >"$tmp/e/Data/sub/.file 1.dat.v2~Ab12Cd"
echo "mine" >"$tmp/c/Data/.notes.v2~Zz99Yy"
run "leftover copy" 0 "${onto_e[@]}"
[ -e "$tmp/e/Data/sub/.file 1.dat.v2~Ab12Cd" ] && fail "leftover copy: still there"
[ "$(cat "$tmp/e/Data/.notes.v2~Zz99Yy" 2>/dev/null)" = "mine" ] || fail "leftover copy: look-alike not backed up"
rm "$tmp/c/Data/.notes.v2~Zz99Yy" "$tmp/e/Data/.notes.v2~Zz99Yy"

# 8. Temporary settings files of a killed write go at the next start; names
#    that only look like them stay.
echo "half" >"$home/Vellory2.ini.v2tmp-Ab12Cd"
for keep in Vellory2.ini.v2tmp-Ab12C Vellory2.ini.v2tmp-Ab12Cde Other.ini.v2tmp-Ab12Cd; do echo "keep" >"$home/$keep"; done
run "settings leftovers" 0 SD
[ -e "$home/Vellory2.ini.v2tmp-Ab12Cd" ] && fail "settings leftovers: still there"
for keep in Vellory2.ini.v2tmp-Ab12C Vellory2.ini.v2tmp-Ab12Cde Other.ini.v2tmp-Ab12Cd; do
  [ -e "$home/$keep" ] || fail "settings leftovers: $keep removed"
done

[ "$failures" = 0 ] && echo "cli_concurrent_runs: all passed"
exit $((failures > 0))
