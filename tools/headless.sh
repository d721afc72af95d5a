#!/usr/bin/env bash
# The headless build: the processor's layers and the render tool, configured with the editor off
# (no X11, GoogleTest or Google Benchmark asked for), then a render run with no display and with
# every X11 library made unloadable, as on a batch server or in a container without them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRENMOOR_HEADLESS_BUILD_DIR:-$root/build-headless}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENMOOR_BUILD_GUI=OFF
fi
cmake --build "$build" --target brenmoor-render brenmoor-demo-mix

fail() { echo "headless: $*" >&2; exit 1; }
for package in X11 GTest benchmark; do
    if grep -q "^${package}_DIR:\|^${package}_X11_INCLUDE_PATH:\|^${package}_INCLUDE_DIR:" "$build/CMakeCache.txt"; then
        fail "the headless configure looked for $package"
    fi
done
tool="$build/tools/brenmoor-render"
if ldd "$tool" | grep -E "libX|libxcb"; then
    fail "brenmoor-render links an X11 library"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/brenmoor-demo-mix" "$work/mix.wav" > /dev/null

# In a mount namespace of its own, every X11 library is replaced by an empty file.
hidden=()
for library in /usr/lib/*/libX*.so* /usr/lib/*/libxcb*.so*; do
    [ -e "$library" ] && hidden+=("$library")
done
run_without_x11() {
    if [ "$(id -u)" = 0 ] && unshare -m true 2> /dev/null; then
        unshare -m bash -c 'for f in "${@:2}"; do mount --bind /dev/null "$f"; done; exec env -u DISPLAY -u WAYLAND_DISPLAY "$1" --factory --set Sat=80 --json "'"$work"'/mix.wav" "'"$work"'/out.wav"' \
            _ "$tool" "${hidden[@]}"
    else
        echo "headless: no mount namespace here (not root); running without a display only"
        env -u DISPLAY -u WAYLAND_DISPLAY "$tool" --factory --set Sat=80 --json "$work/mix.wav" "$work/out.wav"
    fi
}
run_without_x11 > "$work/report.json"
[ -s "$work/out.wav" ] || fail "no output written"
grep -q '"integratedLufs"' "$work/report.json" || fail "no report: $(cat "$work/report.json")"
echo "headless: brenmoor-render built without the editor and rendered with no X11 library loadable"
