#!/bin/sh
# install_test.sh BUILD_DIR SOURCE_DIR APP_ID
#
# Installs the build into a temporary prefix, moves the prefix elsewhere (an
# installation must not depend on where it was installed or built), and
# starts the installed program there with an empty environment: it must find
# the packs of its own prefix, start, and leave no pack in the user's folders.
set -eu
build=$1 source=$2 app_id=$3 paths=${4:-check-paths}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/staged" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; fail "cmake --install"; }
mv "$tmp/staged" "$tmp/prefix"
prefix=$tmp/prefix

# The layout.
for f in bin/rivlet2 bin/rivlet2-server \
         share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$app_id.svg \
         share/doc/rivlet2/CARD-DECK-NOTICE.txt share/doc/rivlet2/CARD-DECKS-NOTICE.txt \
         share/doc/rivlet2/LICENSE lib/systemd/system/rivlet2-server.service \
         share/man/man6/rivlet2.6 share/man/man1/rivlet2-server.1; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png
  [ -f "$png" ] || fail "no ${size}px icon"
done
packs=$(ls "$prefix/share/rivlet2/packs" | grep -c '\.dll$' || true)
[ "$packs" -ge 5 ] || fail "only $packs packs installed"
# The unit names the program under the configured prefix (CMAKE_INSTALL_PREFIX).
grep -q "^ExecStart=/.*/bin/rivlet2-server " "$prefix/lib/systemd/system/rivlet2-server.service" ||
  fail "the unit does not start an installed rivlet2-server"

# Nothing of the build or source folder is compiled into the programs (a
# build with debug information or sanitizers names its sources on purpose).
if [ "$paths" = check-paths ]; then
  for exe in rivlet2 rivlet2-server; do
    for folder in "$build" "$source"; do
      if grep -aqF "$(cd "$folder" && pwd -P)" "$prefix/bin/$exe"; then
        fail "$exe holds the path $folder"
      fi
    done
  done
fi

# An empty environment: no RIVLET_PACKS_DIR, no XDG_DATA_DIRS of this
# machine (a folder without packs stands for the system's), no display.
home=$tmp/home
data=$home/.local/share/ZelGames/Rivlet2
mkdir -p "$home" "$tmp/system-share"
run() {
  env -i HOME="$home" XDG_DATA_DIRS="$tmp/system-share" QT_QPA_PLATFORM=offscreen \
    LANG=C.UTF-8 PATH=/usr/bin:/bin "$prefix/bin/rivlet2" "$@"
}

# Every shipped pack is found in the prefix; the others are missing.
run --list-packs >"$tmp/packs.txt" 2>"$tmp/list.log" || { cat "$tmp/list.log" >&2; fail "--list-packs"; }
for pack in ZelCards06A.dll ZelCards06B.dll ZelCards06C.dll ZelBackG03.dll ZelCGraph1.dll; do
  grep -q "^$pack	$prefix/share/rivlet2/packs/$pack\$" "$tmp/packs.txt" ||
    { cat "$tmp/packs.txt" >&2; fail "$pack not found in the prefix"; }
done
[ ! -e "$home/.local" ] || fail "--list-packs created the data folder"

# A start: the program runs until stopped, with its data folder made and the
# club installed, and no pack copied anywhere in HOME. A per-user copy of a
# shipped pack (as a first start used to make) goes; one the user changed stays.
mkdir -p "$data"
cp "$prefix/share/rivlet2/packs/ZelCGraph1.dll" "$data/"
cp "$prefix/share/rivlet2/packs/ZelCards06C.dll" "$data/"
printf x >>"$data/ZelCards06C.dll"
status=0
run --window-size 1 >"$tmp/run.log" 2>&1 &
pid=$!
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
  [ -f "$data/Rivlet2.clb" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
# The window is up soon after the club files; a start that crashes does so
# within this time.
sleep 2
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid" || true
else
  wait "$pid" || status=$?
  cat "$tmp/run.log" >&2
  fail "the installed program stopped by itself (status $status)"
fi
[ -f "$data/Rivlet2.clb" ] || { cat "$tmp/run.log" >&2; fail "no club file in the data folder"; }
[ ! -e "$data/ZelCGraph1.dll" ] || fail "the identical copy of a shipped pack was kept"
[ -f "$data/ZelCards06C.dll" ] || fail "the user's own pack was removed"
copied=$(find "$home" \( -iname '*.dll' -o -iname '*.rad' \) ! -path "$data/ZelCards06C.dll" | head -n 5)
[ -z "$copied" ] || fail "packs copied into the user's folders: $copied"
echo "installed program ran from $prefix with its packs in place"
