#!/bin/sh
# Installs what is missing, builds and starts the game. Arguments go to the game.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh
exec ./build/bin/rivlet2 "$@"
