#!/usr/bin/env bash
# The render tool's batch on every core: 16 files of the demo mix (12 s each) rendered with -j 1
# and with -j 2, in turns, five times each; prints each run's wall time, the medians and their
# ratio, and checks that both write the same bytes (--seed makes a render repeat exactly).
# usage: bench/render-batch.sh [BUILD_DIR]
set -euo pipefail
build="${1:-$(cd "$(dirname "$0")/.." && pwd)/build}"
tool="$build/tools/brenmoor-render"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"

"$build/tools/brenmoor-demo-mix" "$work/demo.wav" 12 48000 >/dev/null
inputs=()
for i in $(seq -w 1 16); do
    cp "$work/demo.wav" "$work/in$i.wav"
    inputs+=("$work/in$i.wav")
done

run() { # jobs folder -> seconds
    local start end
    rm -rf "$2"
    start=$(date +%s.%N)
    "$tool" -q --seed 7 -j "$1" "${inputs[@]}" "$2/" >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }' 
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

one=() two=()
for round in 1 2 3 4 5; do
    one+=("$(run 1 "$work/one")")
    two+=("$(run 2 "$work/two")")
    printf 'round %d: -j 1 %.2f s, -j 2 %.2f s\n' "$round" "${one[-1]}" "${two[-1]}"
done
m1="$(median "${one[@]}")" m2="$(median "${two[@]}")"
printf 'median: -j 1 %.2f s, -j 2 %.2f s, ratio %.2f (%d cores)\n' "$m1" "$m2" "$(awk -v a="$m1" -v b="$m2" 'BEGIN { print b / a }')" "$(nproc)"
for f in "$work"/one/*.wav; do
    cmp -s "$f" "$work/two/$(basename "$f")" || { echo "different bytes: $(basename "$f")"; exit 1; }
done
echo "same bytes written by both"
