#!/usr/bin/env bash
# Configures (once) and builds the release tree in build/. Extra arguments name targets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRENMOOR_BUILD_DIR:-$root/build}"
# ccache: paths relative to the checkout, so a fresh clone reuses what another clone compiled.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi

if [ $# -gt 0 ]; then
    targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build "$build" "${targets[@]}"
else
    cmake --build "$build"
fi
