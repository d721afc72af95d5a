#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the tools need.
# Idempotent: when everything is present it changes nothing and returns at once.
set -euo pipefail

packages=(
    # compilers and build
    g++ cmake ninja-build ccache pkg-config make
    # the framework and what it links
    juce-modules-source
    # FLAC read and written by the render tool through libFLAC, the reference codec
    libflac-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libxcomposite-dev libpng-dev libjpeg-dev zlib1g-dev
    # preset names compared as Unicode text (the processor, the render tool)
    libicu-dev
    # the Debian package: its dependencies computed from the binaries, and its check
    dpkg-dev lintian
    # the desktop entry and the AppStream metadata checked as desktops read them
    desktop-file-utils appstream
    # tests
    googletest libgtest-dev xvfb xauth xdotool poppler-utils
    # the render tool's metadata and JSON read back with Python's own readers
    python3
    # GNU parallel: the README's recipe for a render batch across hosts is run by the tests
    parallel
    # metaflac and flac: the render tool's FLAC files read back and decoded by the reference tools
    flac
    # an independent loudness meter the render tool's figures are checked against (tests only)
    libebur128-dev
    # a real LV2 host for the editor-window tests, on JACK's dummy driver; JACK's headers for the
    # Standalone's JACK support (it opens the library itself when JACK is chosen)
    jalv jackd2 libjack-jackd2-dev
    # East Asian glyphs for preset names in those scripts (the editor tests draw them)
    fonts-noto-cjk
    # checking builds: clang with the sanitizer and fuzzer runtimes of that same clang (the
    # unversioned package follows Debian's default clang)
    clang libclang-rt-dev
    # only for the benchmarks: Google Benchmark, and the peer plug-ins the host benchmark
    # compares against
    libbenchmark-dev calf-plugins lsp-plugins-lv2
    # only for regenerating the artwork (tools/artwork/generate.sh): palette compression
    pngquant
    # the LV2 API the plug-in is written on, with the core and extension bundles an audio workstation
    # has (the host tests must pass beside them); the schemas' validator and lv2info for the tests
    lv2-dev sordi lilv-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
