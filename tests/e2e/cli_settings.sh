#!/usr/bin/env bash
# vellory2-cli keeps its settings in Vellory2.ini: written read-only on the
# way out, read back silently by the next run.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
export VELLORY2_DRIVES="C=$tmp"
ini="$VELLORY2_HOME/Vellory2.ini"
fail() { echo "FAIL: $*"; exit 1; }

"$cli" 'SD;BUIO ; DT24' >"$tmp/out" 2>"$tmp/err" || fail "first run exited $?: $(cat "$tmp/err")"
[ -s "$tmp/out" ] || [ -s "$tmp/err" ] && fail "first run printed something"
[ -f "$ini" ] || fail "no settings file"
[ -z "$(find "$ini" -perm /222)" ] || fail "settings file is writable: $(stat -c %A "$ini")"
for section in '[OPTIONS]' '[VELLORY2]' '[DISPLAY_POSITIONS]' '[DATETIME]' '[LOG_ERRORS]'; do
  grep -qF "$section" "$ini" || fail "missing section $section"
done
grep -q $'^SD\r$' "$ini" && grep -q $'^BUIO\r$' "$ini" && grep -q $'^DT24\r$' "$ini" || fail "settings not saved"
before=$(cat "$ini")

"$cli" >"$tmp/out" 2>"$tmp/err" || fail "second run exited $?: $(cat "$tmp/err")"
[ -s "$tmp/out" ] || [ -s "$tmp/err" ] && fail "second run printed something"
[ "$(cat "$ini")" = "$before" ] || fail "second run changed the settings"

# Logging switched on in the file: Start and Stop rows around the run.
chmod u+w "$ini"
printf '[LOG_ERRORS]\r\nEL\r\n' >>"$ini"
"$cli" 'SDO' 2>"$tmp/err" || fail "logging run exited $?: $(cat "$tmp/err")"
log="$VELLORY2_HOME/vellory2_log.csv"
[ "$(head -1 "$log")" = $'Date,Time,Day,Type,LAN,Internet\r' ] || fail "log header: $(head -1 "$log")"
grep -q ',Start,?,?' "$log" && grep -q ',Stop,?,?' "$log" || fail "log rows: $(cat "$log")"
grep -q $'^SDO\r$' "$ini" || fail "SDO not saved"
echo "cli_settings: all passed"
