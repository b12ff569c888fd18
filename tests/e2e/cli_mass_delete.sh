#!/usr/bin/env bash
# An unattended Duplicate whose source folder was emptied (a disk that did
# not mount, a folder cleared by mistake) stops before it deletes anything,
# and says how to let one run through.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/cli_run.bash"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
mkdir -p "$tmp/c/ctl" "$tmp/c/Data" "$tmp/e"
printf '[Mkdir Copy Delete]\r\n?:\\Data\r\n' >"$tmp/c/ctl/m.ini"
for i in $(seq 1 60); do echo "file $i" >"$tmp/c/Data/f$i.txt"; done
nightly=('FILE=C:\ctl\m.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE)
copies() { find "$tmp/e/Data" -type f | wc -l; }

run "first backup" 0 "${nightly[@]}"
[ "$(copies)" = 60 ] || fail "first backup: $(copies) copies, want 60"

rm "$tmp/c/Data"/*.txt
run "dry run" 1 --dry-run "${nightly[@]}"
grep -q "would delete 60 files.*, but the run stops here: more than half of the backup copies there" "$tmp/out" ||
  fail "dry run: no word of the stop in stdout"

run "emptied source" 1 "${nightly[@]}"
expect_err "emptied source" "Mass Delete Stopped: nothing deleted, the run would remove 60 of the 60 backup copies (allow it once with --allow-mass-delete, or Yes in the window's box): \"E:\\Data\""
[ "$(copies)" = 60 ] || fail "emptied source: $(copies) copies left, want 60"
grep -q "Failed!" "$tmp/out" || fail "emptied source: no failure result line"

# The switch holds for one run: it is never saved.
run "allowed once" 0 --allow-mass-delete "${nightly[@]}"
[ "$(copies)" = 0 ] || fail "allowed once: $(copies) copies left, want 0"
grep -qi "mass" "$VELLORY2_HOME/Vellory2.ini" && fail "the switch was saved"

# Below the limits the run goes as before: 50 files of 50.
for i in $(seq 1 50); do echo "file $i" >"$tmp/c/Data/g$i.txt"; done
run "refill" 0 "${nightly[@]}"
rm "$tmp/c/Data"/*.txt
run "fifty files" 0 "${nightly[@]}"
[ "$(copies)" = 0 ] || fail "fifty files: $(copies) copies left, want 0"

finish cli_mass_delete
