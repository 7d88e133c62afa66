#!/bin/sh
# Builds every target with the address and undefined-behaviour sanitizers
# into build-sanitize/ and runs every test there; any report fails the run.
# For developers: slower than scripts/test.sh and not part of it.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-sanitize -j2
cd build-sanitize
# Qt and the sound stack keep some memory until exit on purpose.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure -j2
