#!/usr/bin/env bash
# Starts the window under Xvfb on a sample drive table and control file and
# saves screenshots (PNG) into the given folder (default build/screenshots):
# the main window (the backup plan) at 100% and 200% scale, with the Options
# menu open, after a Duplicate run (the result), waiting for a Copy to be
# confirmed, and File > Restore with its list to confirm.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELLORY2_BUILD_DIR:-$root/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
for tool in Xvfb xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh needs $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$build/vellory2" ] || bash "$root/scripts/build.sh" >/dev/null

sandbox=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$sandbox"
}
trap cleanup EXIT

# A sample drive table: a data drive C, a backup disk E and a stick F.
mkdir -p "$sandbox/c/ctl" "$sandbox/c/Data/Mail" "$sandbox/c/Data/Photos" "$sandbox/e" "$sandbox/f" \
  "$sandbox/home" "$sandbox/run"
chmod 700 "$sandbox/run"
printf '[D.EXE]\r\n"?:\\ctl"\r\n\r\n[Header]\r\nMy documents, mail and photos\r\n\r\n[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nAMBD=-----FG\r\n\r\n[Clean]\r\n?:\\Data\\*.tmp\r\n\r\n[Total Mkdir Copy Delete]\r\n"?:\\Data"\r\n' \
  >"$sandbox/c/ctl/Documents.ini"
for f in Mail/inbox.mbox Mail/sent.mbox Photos/beach.jpg Photos/hills.jpg notes.txt draft.tmp; do
  echo "$f" >"$sandbox/c/Data/$f"
done
export VELLORY2_DRIVES="C=$sandbox/c;E=$sandbox/e;F=$sandbox/f"
export VELLORY2_HOME="$sandbox/home"
export XDG_RUNTIME_DIR="$sandbox/run"
# The update check asks a closed local port, never the web.
export VELLORY2_UPDATE_URL=http://127.0.0.1:9/
unset QT_QPA_PLATFORM

# Xvfb picks a free display itself and tells its number. It must not reset
# when the last window closes: a window starting meanwhile would find no display.
Xvfb -displayfd 3 -screen 0 1800x1400x24 -nolisten tcp -noreset 3>"$sandbox/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$sandbox/display" ] && break
  sleep 0.1
done
[ -s "$sandbox/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$sandbox/display")

# shot NAME SCALE [X Y ...]: starts the window with the words in $words
# added, optionally clicks, saves NAME.png.
words=
shot() {
  local name=$1 scale=$2
  shift 2
  # shellcheck disable=SC2086
  QT_SCALE_FACTOR=$scale "$build/vellory2" 'FILE=C:\ctl\Documents.ini' SOURCE=C BACKUP=E $words &
  app_pid=$!
  local window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --limit 1 --name 'Personal Data Source' 2>/dev/null || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window for $name" >&2; exit 1; }
  xdotool windowfocus "$window" 2>/dev/null || true
  sleep 1.5
  # Clicks at window coordinates (x y pairs), e.g. on a menu title, and
  # keys ("key:alt+h").
  while [ $# -ge 1 ]; do
    if [[ $1 == key:* ]]; then
      xdotool key "${1#key:}"
      shift
    else
      xdotool mousemove --window "$window" "$1" "$2" click 1
      shift 2
    fi
    sleep 0.7
  done
  # The screen, with the program's other windows (open menus) laid over it
  # from their own contents: Xvfb's screen image leaves popups black.
  xwd -root -silent | convert xwd:- "$sandbox/screen.png"
  xwininfo -root -children | awk -v main="$(printf '0x%x' "$window")" \
    '/"vellory2"/ && $1 != main { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) print $1, $i }' |
    while read -r id geometry; do
      size=${geometry%%+*}
      [ "${size%x*}" -gt 3 ] && [ "${size#*x}" -gt 3 ] || continue
      xwd -id "$id" -silent | convert xwd:- "$sandbox/popup.png"
      convert "$sandbox/screen.png" "$sandbox/popup.png" -geometry "+${geometry#*+}" -composite "$sandbox/screen.png"
    done
  convert "$sandbox/screen.png" -trim +repage "$out/$name.png"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  echo "$out/$name.png"
}

shot main-100 1
shot main-200 2
shot options-menu 1 68 8
shot drives-menu 2 250 16
# The help at Initial Setup (Help > Initial Setup), beside the main window.
shot help-100 1 key:alt+h key:s
shot help-200 2 key:alt+h key:s
words="ALL=N MAKE=YN COPY=Y EXECUTE" shot waiting-100 1
words="ALL=N MAKE=YN COPY=Y EXECUTE" shot waiting-200 2
words="ANCD DUPLICATE_NOCONFIRM EXECUTE" shot result-100 1
# Many drives: the letters that do not fit go to the toolbar's chevron menu.
many="C=$sandbox/c;E=$sandbox/e"
for letter in D F G H I J K L M N O P Q R S T; do
  mkdir -p "$sandbox/$letter"
  many+=";$letter=$sandbox/$letter"
done
VELLORY2_DRIVES=$many shot many-drives 1
# File > Restore over a backup that two runs made: the versions of the second.
cli_run() {
  "$build/vellory2-cli" 'FILE=C:\ctl\Documents.ini' SOURCE=C BACKUP=E ANCD DUPLICATE_NOCONFIRM EXECUTE >/dev/null 2>&1 || true
}
cli_run
sleep 1
echo "changed" >>"$sandbox/c/Data/notes.txt"
rm "$sandbox/c/Data/Mail/sent.mbox"
cli_run
shot restore-100 1 key:alt+f key:r
shot restore-200 2 key:alt+f key:r
# Its plan, listed for confirmation (the time before the second run chosen).
shot restore-confirm-100 1 key:alt+f key:r key:alt+b key:Down key:Return
shot restore-confirm-200 2 key:alt+f key:r key:alt+b key:Down key:Return
# Options > Keep Versions, and Edit Control File (the toolbar button) with its note on what a save writes.
shot keep-versions-100 1 key:alt+o key:k
shot keep-versions-200 2 key:alt+o key:k
shot edit-control-100 1 495 36
shot edit-control-200 2 990 72
