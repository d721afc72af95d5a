#!/usr/bin/env bash
# Builds the Debian package (build/brenmoor_<version>_amd64.deb) and checks it: lintian finds no
# error, and from the package unpacked into a temporary root the VST3 and LV2 plug-ins pass the
# host tests, brenmoor-render answers --version and makes its library where a source build does,
# and the guides are where the editor looks for them; the desktop entry, icon and AppStream metadata
# are valid, Depends covers every library the standalone opens, and (as root) the package
# installs, starts under a display and purges without leaving a file.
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

# A desktop program: the lowercase command, the menu entry, the icon at the sizes menus and panels
# use (16 to 256 px), AppStream metadata as desktops and software centres read them, and Depends
# covering every library the Standalone opens once its window shows.
[ "$(readlink "$unpacked/usr/bin/brenmoor")" = Brenmoor ] || { echo "no brenmoor command"; exit 1; }
desktop-file-validate "$unpacked/usr/share/applications/audio.stavrel.Brenmoor.desktop"
for size in 16 22 24 32 48 64 128 256; do
    icon="$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/audio.stavrel.Brenmoor.png"
    [ "$(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print(*struct.unpack('>II', d[16:24]))" "$icon")" = "$size $size" ] \
        || { echo "no ${size}px icon"; exit 1; }
done
appstreamcli validate --no-net --pedantic "$unpacked/usr/share/metainfo/audio.stavrel.Brenmoor.metainfo.xml"
xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$root/tests/package/opened-libraries.py" "$deb" "$unpacked"

# Installed for real, started under a display, removed: nothing of it stays.
if [ "$(id -u)" -eq 0 ] && [ -z "${BRENMOOR_PACKAGE_NO_INSTALL:-}" ]; then
    listed="$(mktemp)"
    dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's#^\./#/#' | grep -v '/$' > "$listed"
    DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >/dev/null
    command -v brenmoor >/dev/null || { echo "brenmoor is not on the PATH once installed"; exit 1; }
    HOME="$home" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        brenmoor >/dev/null 2>&1 & pid=$!
        for i in $(seq 1 300); do xdotool search --pid $pid --name Brenmoor >/dev/null 2>&1 && break; sleep 0.2; done
        xdotool search --pid $pid --name Brenmoor >/dev/null 2>&1 || { echo "the installed brenmoor showed no window"; kill $pid; exit 1; }
        kill $pid; wait $pid 2>/dev/null; exit 0'
    DEBIAN_FRONTEND=noninteractive apt-get purge -y brenmoor >/dev/null
    while IFS= read -r f; do
        [ ! -e "$f" ] && [ ! -L "$f" ] || { echo "left behind after removal: $f"; rm -f "$listed"; exit 1; }
    done < "$listed"
    rm -f "$listed"
    echo "installed, started and removed cleanly"
fi

BRENMOOR_VST3="$unpacked/usr/lib/vst3/Brenmoor.vst3" BRENMOOR_LV2="$unpacked/usr/lib/lv2/Brenmoor.lv2" \
    ctest --test-dir "$build" --output-on-failure -R '^Wrappers/HostedPlugin\.' -j 1
echo "package: ok"
