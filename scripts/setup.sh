#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test Vellory2.
# Sourced by run.sh and test.sh; safe to run again.
set -euo pipefail

VELLORY2_PACKAGES=(cmake ninja-build g++ ccache libgtest-dev rsync hyperfine python3
  # The window (Qt 6 Widgets with SVG pictures) and the fonts it uses.
  qt6-base-dev qt6-svg-dev libgl1-mesa-dev fonts-dejavu-core
  # scripts/screenshot.sh: a virtual display, input, and the picture taken from it.
  xvfb xdotool x11-apps x11-utils imagemagick
  # Printing tests read the printed PDF back as text.
  poppler-utils
  # clang and its runtime (libFuzzer, sanitizers) build the fuzz targets (scripts/fuzz.sh).
  clang libclang-rt-dev
  # scripts/lint.sh: the pinned formatter and the agreed static checks.
  clang-format-14 clang-tidy-14
  # Installing and packaging: manual pages (scdoc, man), icons, the desktop
  # entry and bash completion checked, the Debian package built and checked.
  scdoc man-db groff-base librsvg2-bin desktop-file-utils bash-completion file
  dpkg-dev lintian
  # The update check: HTTPS downloads and the SHA-256 of the package.
  libcurl4-openssl-dev libssl-dev
  # Backups to FAT32 and exFAT sticks, tested on FUSE mounts of small images.
  fusefat dosfstools exfat-fuse exfatprogs)

missing=()
for pkg in "${VELLORY2_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing packages (run as root or install them): ${missing[*]}" >&2
    exit 1
  fi
fi
