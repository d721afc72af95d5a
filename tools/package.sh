#!/usr/bin/env bash
# Builds the Debian package (build/brenmoor_<version>_amd64.deb) and checks it: lintian finds no
# error, and from the package unpacked into a temporary root the VST3 and LV2 plug-ins pass the
# host tests, brenmoor-render answers --version and makes its library where a source build does,
# and the guides are where the editor looks for them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRENMOOR_BUILD_DIR:-$root/build}"

bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/brenmoor_*_amd64.deb)"
echo "== $deb"

# lintian: no errors (it refuses to run as root without this flag's warning; the warning is not ours).
lintian --fail-on error "$deb" 2>&1 | grep -v "running with root privileges" || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || { echo "lintian found errors"; exit 1; }

unpacked="$(mktemp -d)"
home="$(mktemp -d)"
trap 'rm -rf "$unpacked" "$home"' EXIT
dpkg-deb -x "$deb" "$unpacked"

"$unpacked/usr/bin/brenmoor-render" --version
for guide in EN FR DE IT ES JA ZH; do
    [ -f "$unpacked/usr/share/doc/brenmoor/Brenmoor User Guide-$guide.pdf" ] || { echo "no $guide guide"; exit 1; }
done
HOME="$home" "$unpacked/usr/bin/brenmoor-render" --list-presets >/dev/null
[ -f "$home/Documents/Stavrel/Brenmoor/Presets/Default.KorvPreset" ] \
    || { echo "the packaged tool made its library elsewhere"; exit 1; }

BRENMOOR_VST3="$unpacked/usr/lib/vst3/Brenmoor.vst3" BRENMOOR_LV2="$unpacked/usr/lib/lv2/Brenmoor.lv2" \
    ctest --test-dir "$build" --output-on-failure -R '^Wrappers/HostedPlugin\.' -j 1
echo "package: ok"
