#!/usr/bin/env bash
# The tests: installs what is missing, builds everything (plug-ins, tests, benchmarks, tools) and
# runs every test with ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRENMOOR_BUILD_DIR:-$root/build}"

bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
