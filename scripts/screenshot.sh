#!/usr/bin/env bash
# Starts the window under Xvfb on a sample drive table and control file and
# saves screenshots (PNG) into the given folder (default build/screenshots):
# the main window at 100% and 200% scale and with the Options menu open.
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
export VELLORY2_DRIVES="C=$sandbox/c;E=$sandbox/e;F=$sandbox/f"
export VELLORY2_HOME="$sandbox/home"
export XDG_RUNTIME_DIR="$sandbox/run"
unset QT_QPA_PLATFORM

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1800x1400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 1

# shot NAME SCALE [X Y ...]: starts the window, optionally clicks, saves NAME.png.
shot() {
  local name=$1 scale=$2
  shift 2
  QT_SCALE_FACTOR=$scale "$build/vellory2" 'FILE=C:\ctl\Documents.ini' SOURCE=C BACKUP=E &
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
  # Clicks at window coordinates (x y pairs), e.g. on a menu title.
  while [ $# -ge 2 ]; do
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.7
    shift 2
  done
  xwd -root -silent | convert xwd:- -trim +repage "$out/$name.png"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  echo "$out/$name.png"
}

shot main-100 1
shot main-200 2
shot options-menu 1 68 8
shot drives-menu 2 250 16
