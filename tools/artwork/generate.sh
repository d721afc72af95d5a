#!/usr/bin/env bash
# Regenerates every image in resources/: builds the artwork generator in its own build tree,
# draws the whole catalogue into a temporary folder, compresses each picture to an 8-bit palette
# PNG with transparency where that keeps it clean, and moves the results into resources/.
#
#   tools/artwork/generate.sh                 regenerate resources/
#   tools/artwork/generate.sh --review DIR    also write the contact sheet and window mocks to DIR
# It also draws the application icon into packaging/icons/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BRENMOOR_ARTWORK_BUILD_DIR:-$root/build-artwork}"
resources="$root/resources"
review=""
if [ "${1:-}" = "--review" ]; then
    review="$(realpath -m "${2:?--review needs a folder}")"
fi

# ccache: paths relative to the checkout, as tools/build.sh does.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

# pngquant (Debian package, installed by tools/setup.sh) does the palette compression.
if ! command -v pngquant >/dev/null 2>&1; then
    echo "generate.sh: pngquant is missing; run tools/setup.sh first" >&2
    exit 1
fi

# The generator only needs the framework: no plug-in, tests or benchmarks in this tree.
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBRENMOOR_BUILD_PLUGIN=OFF -DBRENMOOR_BUILD_TESTS=OFF -DBRENMOOR_BUILD_BENCH=OFF
fi
cmake --build "$build" --target brenmoor-artwork
generator="$build/tools/artwork/brenmoor-artwork"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$generator" "$work/drawn"

mkdir -p "$work/final"
for drawn in "$work/drawn"/*.png; do
    name="$(basename "$drawn")"
    out="$work/final/$name"
    case "$name" in
        presetSave.png | presetSaveAs.png | presetPrev.png | presetNext.png)
            # The preset bar's buttons stay 8-bit RGBA.
            cp "$drawn" "$out"
            ;;
        routeSwitch.png)
            # Small enough for a 16-colour (4-bit) palette.
            pngquant 16 --speed 1 --strip --quality=50-100 --output "$out" -- "$drawn" || cp "$drawn" "$out"
            ;;
        *)
            # 256-colour palette with transparency, dithered. pngquant refuses (and the image
            # stays truecolour) when the palette would fall below the quality floor, which is
            # where gradients would start to band.
            pngquant 256 --speed 1 --strip --quality=90-100 --output "$out" -- "$drawn" || cp "$drawn" "$out"
            ;;
    esac
done

mkdir -p "$resources"
for f in "$work/final"/*.png; do
    mv -f "$f" "$resources/"
done

# The application icon for desktop menus, at the hicolor theme's sizes (packaging/icons/SIZE.png).
"$generator" --icons "$work/icons"
mkdir -p "$root/packaging/icons"
for drawn in "$work/icons"/*.png; do
    pngquant 256 --speed 1 --strip --quality=90-100 --output "$root/packaging/icons/$(basename "$drawn")" -- "$drawn" \
        || cp "$drawn" "$root/packaging/icons/$(basename "$drawn")"
done

if [ -n "$review" ]; then
    "$generator" --contact-sheet "$resources" "$review"
    echo "review sheets in $review"
fi

files=$(ls "$resources"/*.png | wc -l)
bytes=$(cat "$resources"/*.png | wc -c)
echo "resources/: $files images, $bytes bytes"
