#!/usr/bin/env bash
# Corrects what the framework writes into the LV2 bundle's description, run after it has written
# it (a post-build step of the LV2 target):
# - no maintainer e-mail address when none is set (the framework writes an empty "<>", which
#   hosts resolve to the description file's own address);
# - no preset for the plug-in's one empty program (hosts list it as a blank entry that loads
#   nothing); the plug-in's presets are its own library, shown in its editor.
# Idempotent: a corrected description passes through unchanged.
set -euo pipefail
bundle="$1"

drop_empty_mbox() {
    grep -v 'foaf:mbox <> ;' "$1" || true
}

drop_presets() {
    # Blocks are separated by blank lines; a preset block is the one that declares a pset:Preset.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } ! /\ta pset:Preset/ { print }' "$1"
}

rewrite() {
    local file="$1" filter="$2"
    [ -f "$file" ] || return 0
    if grep -q "^# corrected by fix-description" "$file"; then
        return 0
    fi
    { echo "# corrected by fix-description"; "$filter" "$file"; } > "$file.tmp"
    mv "$file.tmp" "$file"
}

rewrite "$bundle/dsp.ttl" drop_empty_mbox
rewrite "$bundle/manifest.ttl" drop_presets
