#!/bin/sh
# Installs every Debian package the project needs (only those missing), so the
# build works on a fresh, minimal Debian 12. Runs as root or through sudo.
set -eu

# What the build and the tests use; a package comes with the feature that
# needs it.
# The compiler and the build tools.
PACKAGES="build-essential cmake ninja-build"
# Qt: widgets, network, moc/rcc and the offscreen platform the tests and the
# picture generators run on (Qt's CMake files need the OpenGL headers).
PACKAGES="$PACKAGES qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev"
# The art generator and the pack builder: SVG rendering, gzip-compressed decks
# and the decks themselves, and the fonts they paint text with (the generated
# pictures depend on them; the graphics pack's Chinese pictures need CJK).
PACKAGES="$PACKAGES qt6-svg-dev zlib1g-dev kdegames-card-data-kf5"
PACKAGES="$PACKAGES fonts-dejavu-core fonts-noto-cjk"
# Sound cues: Qt Multimedia plays them through GStreamer.
PACKAGES="$PACKAGES qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good"
# The GIF recorder.
PACKAGES="$PACKAGES libgif-dev"
# Tests: GoogleTest, and ImageMagick's identify to check the recorded GIFs.
PACKAGES="$PACKAGES libgtest-dev imagemagick"
# The screenshot tools under tests/ run under xvfb-run.
PACKAGES="$PACKAGES xvfb xauth"
# The server's storage: Qt SQL with its SQLite and PostgreSQL drivers,
# libsodium for the Argon2id password hashes, and PostgreSQL 15 for the
# throwaway cluster the storage tests run on.
PACKAGES="$PACKAGES libqt6sql6-sqlite libqt6sql6-psql libsodium-dev postgresql-15"
# The validators of the desktop entry and the AppStream metainfo (tests).
PACKAGES="$PACKAGES desktop-file-utils appstream"
# The headless client's server flow test: curl probes the server, python3
# finds free loopback ports.
PACKAGES="$PACKAGES curl python3"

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
