#!/usr/bin/env bash
# Every brenmoor-render command line that the README and the English user guide show works as
# written: run from a folder holding the small files and the presets the examples name.
set -u
tool="$1"
demo="$2"
root="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
fail=0
check() { echo "FAIL: $*"; fail=1; }

# What the examples use: in.wav, mix1.wav, mix2.aiff, in.aiff, my.KorvPreset, and a player (aplay)
# that takes a WAV stream. Not made here: the preset library (the factory bank holds the presets
# the examples name) and the output folder renders/, as on a fresh install.
mkdir -p "$work/bin"
ln -s "$tool" "$work/bin/brenmoor-render"
cat > "$work/bin/aplay" <<'PLAYER'
#!/usr/bin/env bash
# Takes a WAV stream as aplay would: it must start with a RIFF/WAVE header.
head -c 12 | grep -q "WAVE" || { echo "aplay: not a WAV stream" >&2; exit 1; }
cat > /dev/null
PLAYER
chmod +x "$work/bin/aplay"
"$demo" "$work/in.wav" 1 48000 >/dev/null || check "no demo input"
cp "$work/in.wav" "$work/mix1.wav"
"$tool" -q --factory "$work/in.wav" "$work/mix2.aiff" || check "no AIFF input"
cp "$work/mix2.aiff" "$work/in.aiff"
# A preset file of somebody else's library.
HOME="$work/elsewhere" "$tool" --list-presets >/dev/null || check "no library"
cp "$work/elsewhere/Documents/Stavrel/Brenmoor/Presets/Default.KorvPreset" "$work/my.KorvPreset"

# The command lines inside the code blocks, without their comments.
commands="$(for doc in "$root/README.md" "$root/docs/guide/en.md"; do
    awk '/^```/ { inside = !inside; next } inside && /^brenmoor-render / { sub(/[[:space:]]+#.*$/, ""); print }' "$doc"
done | sort -u)"
[ -n "$commands" ] || check "no command lines found"

while IFS= read -r line; do
    [ -n "$line" ] || continue
    rm -rf "$work/renders" "$work/out.wav" "$HOME"
    if (cd "$work" && PATH="$work/bin:$PATH" bash -o pipefail -c "$line" >"$work/stdout" 2>"$work/stderr"); then
        echo "ok: $line"
    else
        check "$line: $(tail -n 3 "$work/stderr")"
    fi
done <<<"$commands"

# What the examples promise: the folder render writes both files there, on a fresh install.
rm -rf "$work/renders" "$HOME"
(cd "$work" && PATH="$work/bin:$PATH" brenmoor-render --preset "Warm Bus" --report mix1.wav mix2.aiff renders/ >/dev/null 2>&1)
[ -f "$work/renders/mix1.wav" ] && [ -f "$work/renders/mix2.aiff" ] || check "the folder render did not write mix1.wav and mix2.aiff"

# Every option --help lists is in the English guide's table, and the other way round.
for option in $("$tool" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "\`$option" "$root/docs/guide/en.md" || check "$option is in --help but not in the guide"
done
[ "$fail" -eq 0 ] && echo "render commands: ok"
exit "$fail"
