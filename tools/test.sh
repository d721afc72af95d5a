#!/usr/bin/env bash
# The tests: installs what is missing, builds everything (plug-ins, tests, benchmarks, tools),
# runs the checking builds (thread checker on the stress test; address and undefined-behaviour
# checkers on every test; the fuzzers for a bounded time), every test of the release build, the
# headless build of the render tool (tools/headless.sh), the plug-in validator on the built VST3,
# and the Debian package (tools/package.sh).
# BRENMOOR_SKIP_CHECKS=1 leaves out the checking builds for a quick local run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRENMOOR_BUILD_DIR:-$root/build}"

bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"
if [ "${BRENMOOR_SKIP_CHECKS:-0}" != "1" ]; then
    bash "$root/tools/check.sh"
fi
echo "== Release build: every test"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

echo "== Headless: the render tool without the editor, where no X11 library loads"
bash "$root/tools/headless.sh"

bash "$root/tools/validate.sh"

echo "== The Debian package: lintian, and the host tests from its unpacked root"
bash "$root/tools/package.sh"
