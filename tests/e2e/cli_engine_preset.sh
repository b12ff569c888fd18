#!/usr/bin/env bash
# The engine preset variable Vellory2CMD serves people typing quillon2
# commands; a backup run's command lines are complete and must not take it.
# With a preset that would delete, filter or confirm, a Duplicate still
# makes an exact backup and leaves the source alone.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/checks.bash"
export VELLORY2_DRIVES="C=$tmp/c;E=$tmp/e"
mkdir -p "$tmp/c/ctl" "$tmp/c/Data/sub" "$tmp/e"
echo "letter" >"$tmp/c/Data/letter.doc"
echo "notes" >"$tmp/c/Data/notes.txt"
echo "report" >"$tmp/c/Data/sub/report.doc"
touch -d '2020-01-02 03:04:05' "$tmp/c/Data"/*.* "$tmp/c/Data/sub"/*  # older than today: /D would skip them
cp -a "$tmp/c/Data" "$tmp/original"

printf '[Header]\r\nPreset\r\n\r\n[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n[Mkdir Copy Delete]\r\n?:\\Data\r\n' \
  >"$tmp/c/ctl/preset.ini"

for preset in "/FM/DEL/-K" "/E*.doc" "/D" "/FM/CP/-S"; do
  rm -rf "$tmp/c/Data" "$tmp/e/Data"
  cp -a "$tmp/original" "$tmp/c/Data"
  mkdir -p "$tmp/e/Data"
  echo "no source" >"$tmp/e/Data/stale.txt"
  Vellory2CMD=$preset run "$preset" 0 'FILE=C:\ctl\preset.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE EXIT
  diff -r "$tmp/original" "$tmp/c/Data" >/dev/null || fail "$preset: the source changed"
  diff -r "$tmp/original" "$tmp/e/Data" >/dev/null || fail "$preset: the backup differs from the source"
done

# quillon2 on its own still takes the preset: /S lists the subdirectory.
rm -rf "$tmp/c/Data"
cp -a "$tmp/original" "$tmp/c/Data"
Vellory2CMD=/S "$q" 'C:\Data' /b >"$tmp/out" 2>"$tmp/err"
grep -qF 'report.doc' "$tmp/out" || { fail "quillon2 did not take the preset"; sed 's/^/  out: /' "$tmp/out"; }
"$q" 'C:\Data' /b >"$tmp/out" 2>"$tmp/err"
grep -qF 'report.doc' "$tmp/out" && fail "quillon2 without the preset listed the subdirectory"

finish cli_engine_preset
