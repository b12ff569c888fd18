#!/usr/bin/env bash
# vellory2-cli --list-drives: one line a letter with its drive list entry,
# root folder, file system, free space and where the letter comes from;
# letters whose folder is missing say why; bad lines of the drive map file
# and a VELLORY2_DRIVES or a drive map file that is no drive map are named,
# not dropped.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
mkdir -p "$tmp/c" "$tmp/e" "$tmp/q"
free='[0-9.]+ (bytes|KiB|MiB|GiB|TiB|PiB) free'

expect_re() {  # NAME REGEX: a line of stdout matching the whole line
  grep -qxE -- "$2" "$tmp/out" || { fail "$1: no line like [$2]"; sed 's/^/  out: /' "$tmp/out"; }
}

# 1. A table given in VELLORY2_DRIVES, one letter missing its folder.
VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e;F=$tmp/missing" run "given" 0 --list-drives
expect_re "given" "C:  \(Fixed\) +$tmp/c +[a-z0-9]+  $free  from VELLORY2_DRIVES"
expect_re "given" "E:  \(Fixed\) +$tmp/e +[a-z0-9]+  $free  from VELLORY2_DRIVES"
expect_out "given" "F: (not present)  $tmp/missing  does not exist  from VELLORY2_DRIVES"
[ "$(sed -n 1p "$tmp/out" | cut -c1-2)$(sed -n 3p "$tmp/out" | cut -c1-2)" = "C:F:" ] || fail "given: not in letter order"
[ -s "$tmp/err" ] && fail "given: messages: $(cat "$tmp/err")"
# The columns line up: every root starts where the first one does.
col=$(awk -v r="$tmp/" '{ print index($0, r) }' "$tmp/out" | sort -u)
[ "$(echo "$col" | wc -l)" = 1 ] || fail "given: roots not in one column: $col"

# 2. The same table from --drives says so.
run "option" 0 --drives "C=$tmp/c" --list-drives
expect_re "option" "C:  \(Fixed\)  $tmp/c  [a-z0-9]+  $free  from --drives"

# 3. The discovered table: C is the system root, the map file's letters say
#    where they come from, and its bad lines are named on stderr.
printf 'Q=%s\r\n1=/x\r\nR=relative\r\nS=%s/nowhere\r\ngarbage\r\n; a comment\r\nT=%s\0\0\0\r\n' "$tmp/q" "$tmp" "$tmp/q" \
  >"$VELLORY2_HOME/Vellory2Drives.ini"
run "map file" 1 --list-drives
expect_re "map file" "C:  \(Fixed\) +/ +[a-z0-9]+  $free  the system root"
expect_re "map file" "Q:  \(Fixed\) +$tmp/q +[a-z0-9]+  $free  from Vellory2Drives.ini"
expect_re "map file" "S: \(not present\) +$tmp/nowhere  does not exist  from Vellory2Drives.ini"
map="$VELLORY2_HOME/Vellory2Drives.ini"
expect_err "map file" "$map line 2 \"1=/x\": \"1\" is no drive letter A-Z, ignored"
expect_err "map file" "$map line 3 \"R=relative\": the folder must be a full path from /, ignored"
expect_err "map file" "$map line 4 \"S=$tmp/nowhere\": no folder $tmp/nowhere: S is not present"
expect_err "map file" "$map line 5 \"garbage\": not LETTER=/folder, ignored"
# NULs would cut the root where the system reads it: the line is refused.
expect_err "map file" "$map line 7 \"T=$tmp/q\\x00\\x00\\x00\": control character at column $((${#tmp} + 5)), ignored"
grep -q '^T:' "$tmp/out" && fail "map file: T listed"
[ "$(wc -l <"$tmp/err")" = 5 ] || fail "map file: $(wc -l <"$tmp/err") problem lines"
rm "$VELLORY2_HOME/Vellory2Drives.ini"

# 4. A VELLORY2_DRIVES that is no drive map stops the program: other
# letters than the user meant must not be backed up to or deleted from.
VELLORY2_DRIVES="C=relative" run "bad variable" 1 --list-drives
expect_err "bad variable" "vellory2-cli: VELLORY2_DRIVES is no drive map (Invalid drive map entry: C=relative): mend it or unset it"
VELLORY2_DRIVES="C=relative" cli=$build/quillon2 run "bad variable, engine" 16 'C:\'
expect_err "bad variable, engine" "quillon2: VELLORY2_DRIVES is no drive map (Invalid drive map entry: C=relative): mend it or unset it"

# 5. So does a drive map file that cannot be read (a FIFO, a file over the
# text-file limit): without it other letters would name the volumes.
mkfifo "$map"
run "map fifo" 1 --list-drives
expect_err "map fifo" "vellory2-cli: $map is no drive map (not a regular file): mend it or remove it"
cli=$build/quillon2 run "map fifo, engine" 16 'C:\'
expect_err "map fifo, engine" "quillon2: $map is no drive map (not a regular file): mend it or remove it"
rm "$map"
truncate -s $((64 * 1024 * 1024 + 1)) "$map"
run "map too large" 1 --list-drives
expect_err "map too large" "vellory2-cli: $map is no drive map (over 64 MB): mend it or remove it"
[ -s "$tmp/out" ] && fail "map too large: drives listed: $(cat "$tmp/out")"
rm "$map"
finish cli_list_drives
