#!/usr/bin/env bash
# quillon2 end to end: listing on stdout, messages on stderr, exit status
# from the engine return code, paths relative to the current directory.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
export TZ=UTC
mkdir -p "$tmp/c/data/sub" "$tmp/e/bak/sub"
drives="C=$tmp/c;E=$tmp/e"
failures=0

mk() {  # mk PATH CONTENT TIME
  printf '%s' "$2" >"$1"
  touch -d "$3" "$1"
}
mk "$tmp/c/data/a.txt" "hello" "2024-01-02 10:00:00"
mk "$tmp/c/data/B.doc" "1234567890" "2024-01-02 10:00:04"
mk "$tmp/c/data/sub/c.txt" "cc" "2023-12-31 23:59:58"
cp -p "$tmp/c/data/a.txt" "$tmp/e/bak/a.txt"
cp -p "$tmp/c/data/sub/c.txt" "$tmp/e/bak/sub/c.txt"
mk "$tmp/e/bak/B.doc" "old" "2024-01-02 10:00:02"
touch -d "2024-01-01 09:00:00" "$tmp/c/data/sub" "$tmp/c/data"

# expect NAME STATUS STDOUT STDERR -- ARGS...  (the drive/time line is checked apart)
expect() {
  local name=$1 status=$2 want_out=$3 want_err=$4
  shift 5
  "$q" "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  local out err last
  out=$(sed '$d' "$tmp/out")
  last=$(tail -n 1 "$tmp/out")
  err=$(cat "$tmp/err")
  if [ "$got" != "$status" ] || [ "$out" != "$want_out" ] || [ "$err" != "$want_err" ] ||
     ! [[ "$last" =~ ^Drive\ [A-Z]:\ [0-9,]+\ of\ [0-9,]+\ bytes\ available\.\ Time:\ [0-9:.]+$ ]]; then
    echo "FAIL $name: status $got (want $status)"
    echo "  stdout: [$out] want [$want_out]"
    echo "  last:   [$last]"
    echo "  stderr: [$err] want [$want_err]"
    failures=$((failures + 1))
  fi
}

alloc() { "$q" --drives "$drives" "$@" | grep -o 'using [0-9,]* bytes' | tail -n 1; }

expect "tree listing" 0 "Local Modified File Time
Sort Order: Group Dirs First: Names A->Z: Ext A->Z
Source Tree Path: C:\\data\\ File: *.*
C:\\data\\*.*  (Files)
sub    0   <DIR> [...........]   01-01-2024 09:00:00
a.txt    5   [...A.......]   01-02-2024 10:00:00
B.doc    10   [...A.......]   01-02-2024 10:00:04
C:\\data\\sub\\*.*  (Files)
c.txt    2   [...A.......]   12-31-2023 23:59:58
Subdirectories: 2: 1 <DIR> + 3 Files=4 totaling 17 $(alloc 'C:\data' /s)." "" -- --drives "$drives" 'C:\data' /s

# B.doc is one two-second step newer than its copy: not new, not newer.
# The reference listing follows its header: with /S/RS the last reference
# directory read.
cd "$tmp/c/data"
expect "relative source, newer files" 1 "GMT Modified File Time
Sort Order: Group Dirs First: Names A->Z: Ext A->Z
Match Filename: Newer Date
Non-Matching Filenames
Reference Path: E:\\bak\\ File: *.*
Source Tree Path: C:\\data\\ File: *.*
E:\\bak\\sub\\*.*  (Reference/Copy To)
c.txt    2   [...A.......]   12-31-2023 23:59:58
File Not Found: Subdirectories Included!" "" -- --drives "$drives" . 'E:\bak' /s/rs/nf
cd "$tmp"

mk "$tmp/c/data/sub/c.txt" "ccc" "2024-02-01 08:00:00"
expect "bare listing of what is newer" 0 "Local Modified File Time
Sort Order: Group Dirs First: Names A->Z: Ext A->Z
Match Filename: Newer Date
Non-Matching Filenames
Reference Path: E:\\bak\\ File: *.*
Source Tree Path: C:\\data\\ File: *.*
C:\\data\\sub\\*.*  (Files)
c.txt
E:\\bak\\sub\\*.*  (Reference/Copy To)
c.txt
Subdirectories: 2: 1 File totaling 3 $(alloc 'C:\data' 'E:\bak' /s/rs/nf)." "" -- --drives "$drives" 'C:\data' 'E:\bak' /s/rs/nf/b/-gmt

expect "nothing found" 1 "Local Modified File Time
Sort Order: Group Dirs First: Names A->Z: Ext A->Z
Source Path: C:\\data\\ File: *.none
File Not Found!" "" -- --drives "$drives" 'C:\data\*.none'
expect "invalid option" 16 "" "Command Line Error - Invalid option:  /zz" -- --drives "$drives" 'C:\data' /zz
expect "invalid drive" 64 "Local Modified File Time
Sort Order: Group Dirs First: Names A->Z: Ext A->Z
File Not Found!" 'Invalid Drive: File Spec: "Q:\x"' -- --drives "$drives" 'Q:\x'
expect "version" 170 "$("$q" --version)
Local Modified File Time
Sort Order: Group Dirs First: Names A->Z: Ext A->Z" "" -- --drives "$drives" /ver

"$q" '/?' >"$tmp/out" 2>&1
status=$?
if [ $status != 0 ] || ! grep -q '^usage: quillon2' "$tmp/out"; then
  echo "FAIL help: status $status"
  failures=$((failures + 1))
fi

[ $failures = 0 ] && echo "all quillon2 checks passed"
exit $((failures > 0))
