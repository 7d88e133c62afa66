#!/bin/sh
# Installs every Debian package the project needs (only those missing), so the
# build works on a fresh, minimal Debian 12. Runs as root or through sudo.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config git
qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
qt6-svg-dev qt6-httpserver-dev qt6-5compat-dev
kdegames-card-data-kf5
libgif-dev
libfluidsynth-dev timgm6mb-soundfont
libsqlite3-dev
libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth imagemagick fonts-dejavu-core fonts-noto-cjk
espeak-ng sox
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  echo "Installing:$missing"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
