#!/bin/sh
# Builds the Debian packages rivlet2 and rivlet2-server from this checkout
# into OUTDIR (default build-deb/), without touching the checkout: the files
# git knows (committed or not, ignored ones left out) are copied to a
# folder inside OUTDIR and built there with dpkg-buildpackage.
#
#   sh scripts/build-deb.sh [OUTDIR]
#   sudo apt install ./build-deb/rivlet2_*.deb ./build-deb/rivlet2-server_*.deb
#
# Needs dpkg-dev, debhelper and the build dependencies of debian/control
# (dpkg-checkbuilddeps names what is missing). RIVLET_DEB_CCACHE=1 compiles
# through ccache.
set -eu
cd "$(dirname "$0")/.."
out=${1:-build-deb}
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
for p in dpkg-dev debhelper; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    { $SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends dpkg-dev debhelper; break; }
done
dpkg-checkbuilddeps

version=$(dpkg-parsechangelog -S Version)
# A fixed folder rather than a random one: the compiler sees the same paths
# on every build, so that ccache can reuse what it compiled before.
work=$out/.work
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
tree=$work/rivlet2-$version
mkdir -p "$tree"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$tree"

(cd "$tree" && dpkg-buildpackage -us -uc -b)
cp "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes "$out"/
ls -l "$out"/*.deb
