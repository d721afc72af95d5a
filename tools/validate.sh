#!/usr/bin/env bash
# The plug-in validator the industry runs in CI (pluginval), at strictness level 10, on the built
# VST3 under a virtual display (its tests open the editor). It is built once from the source in
# ../shared/tools/pluginval (ccache makes later builds quick); PLUGINVAL names a binary to use
# instead. Without either, one line says so and nothing fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRENMOOR_BUILD_DIR:-$root/build}"
vst3="$build/Brenmoor_artefacts/Release/VST3/Brenmoor.vst3"

echo "== pluginval: the VST3 at strictness level 10"
validator="${PLUGINVAL:-}"
source_dir="$root/../shared/tools/pluginval"
if [ -z "$validator" ] && [ -f "$source_dir/build.sh" ]; then
    export CCACHE_BASEDIR="$root/build-pluginval" CCACHE_NOHASHDIR=1
    validator="$(bash "$source_dir/build.sh" "$root/build-pluginval" | tail -n 1)"
fi
if [ -z "$validator" ] || [ ! -x "$validator" ]; then
    echo "pluginval: not run (no ../shared/tools/pluginval beside this checkout and no PLUGINVAL binary)"
    exit 0
fi

logs="$build/pluginval-logs"
rm -rf "$logs"
mkdir -p "$logs"
# The default seed: every run repeats the same checks.
if ! xvfb-run -a -s "-screen 0 1920x1080x24" "$validator" --strictness-level 10 --validate-in-process \
        --output-dir "$logs" "$vst3" > "$logs/pluginval.txt" 2>&1; then
    tail -n 80 "$logs/pluginval.txt"
    echo "pluginval failed at strictness level 10: the whole log is $logs/pluginval.txt" >&2
    exit 1
fi
grep -E "^(SUCCESS|ALL TESTS PASSED|Finished)" "$logs/pluginval.txt" | tail -n 3 || true
echo "pluginval: passed at strictness level 10"
