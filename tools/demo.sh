#!/usr/bin/env bash
# The main job: builds Brenmoor, installs the VST3 and LV2 plug-ins into your plug-in folders,
# renders a generated demo mix through it and says where everything is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRENMOOR_BUILD_DIR:-$root/build}"
out="$root/out/demo"

bash "$root/tools/setup.sh"
bash "$root/tools/build.sh" Brenmoor_VST3 Brenmoor_LV2 Brenmoor_Standalone brenmoor-render brenmoor-demo-mix

artefacts="$build/Brenmoor_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$out"

# Replace any earlier install as a whole, through a temporary copy beside it.
install_bundle() {
    local source="$1" target="$2"
    rm -rf "$target.new"
    cp -R "$source" "$target.new"
    rm -rf "$target"
    mv "$target.new" "$target"
}
install_bundle "$artefacts/VST3/Brenmoor.vst3" "$HOME/.vst3/Brenmoor.vst3"
install_bundle "$artefacts/LV2/Brenmoor.lv2" "$HOME/.lv2/Brenmoor.lv2"

# The user guides where the editor's menu opens them: beside the presets, in the user's documents
# folder as the plug-in finds it (XDG_DOCUMENTS_DIR of ~/.config/user-dirs.dirs when that folder
# exists, else ~/Documents).
documents="$HOME/Documents"
if [ -f "$HOME/.config/user-dirs.dirs" ]; then
    named="$(sed -n 's/^XDG_DOCUMENTS_DIR=//p' "$HOME/.config/user-dirs.dirs" | head -n 1 | tr -d '"')"
    named="${named/\$HOME/$HOME}"
    if [ -n "$named" ] && [ -d "$named" ]; then
        documents="$named"
    fi
fi
guides="$documents/Stavrel/Brenmoor/User Guides"
mkdir -p "$guides"
cp "$root"/docs/guide/pdf/*.pdf "$guides/"

"$build/tools/brenmoor-demo-mix" "$out/demo-mix.wav" 12 48000 >/dev/null
"$build/tools/brenmoor-render" --quiet \
    --set "IN Drive=3 dB" --set "Sat=60 %" --set "Oomph SW=ON" --set "Oomph=38 Hz" \
    --set "Sweet SW=ON" --set "Sweet=40 %" --set "Clip SW=ON" --set "Clip=-1.5 dB" --set "Clip Knee=4 dB" \
    "$out/demo-mix.wav" "$out/demo-mix-brenmoor.wav" >/dev/null

cat <<MSG

Brenmoor $(sed -n 's/^project(Brenmoor VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt") is built and installed.
  VST3 plug-in:  $HOME/.vst3/Brenmoor.vst3
  LV2 plug-in:   $HOME/.lv2/Brenmoor.lv2
  Standalone:    $artefacts/Standalone/Brenmoor
  Render tool:   $build/tools/brenmoor-render   (--help for its options)
  User guides:   $guides

Demo mix, before and after:
  before: $out/demo-mix.wav
  after:  $out/demo-mix-brenmoor.wav
MSG
