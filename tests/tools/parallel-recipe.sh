#!/usr/bin/env bash
# The README's recipe for a batch across hosts with GNU parallel, run as written with this
# machine as the only host: every output is byte for byte what a plain batch writes, each file's
# JSON object comes back in input order, and each file's exit status is in the job log.
set -u
tool="$(realpath "$1")"
demo="$(realpath "$2")"
readme="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
fail() { echo "FAIL: $*"; exit 1; }
command -v parallel >/dev/null || fail "GNU parallel is not installed (tools/setup.sh installs it)"

# The recipe: the sh block of the README that runs parallel, with this machine as the host.
recipe="$(awk '/^```sh/ { inside = 1; block = ""; next } /^```/ { if (inside && block ~ /parallel .*--sshlogin/) print block; inside = 0; next }
               inside { block = block $0 "\n" }' "$readme")"
[ -n "$recipe" ] || fail "no parallel recipe in $readme"
recipe="$(sed 's/^hosts=.*/hosts=":"/' <<<"$recipe")"

mkdir -p "$work/bin" "$work/takes"
ln -s "$tool" "$work/bin/brenmoor-render"
for take in a:1 b:2 c:0.5; do
    "$demo" "$work/takes/${take%%:*}.wav" "${take#*:}" 48000 >/dev/null || fail "no input ${take%%:*}"
done
echo "not audio" > "$work/takes/bad.wav"
"$tool" --list-presets >/dev/null || fail "no preset library"
cp "$HOME/Documents/Stavrel/Brenmoor/Presets/Warm Bus.KorvPreset" "$work/warm.KorvPreset" || fail "no Warm Bus preset"

(cd "$work" && PATH="$work/bin:$PATH" bash -c "$recipe") 2> "$work/stderr"
status=$?
[ "$status" -eq 1 ] || fail "parallel's exit status $status, not 1 (one file failed): $(cat "$work/stderr")"

# The plain batch on one machine.
(cd "$work" && "$tool" -q --seed 7 --state warm.KorvPreset takes/a.wav takes/b.wav takes/c.wav plain/) || fail "plain batch"
for take in a b c; do
    cmp -s "$work/out/$take.wav" "$work/plain/$take.wav" || fail "out/$take.wav differs from the plain batch's"
done
[ ! -e "$work/out/bad.wav" ] || fail "the failed file left an output"

python3 - "$work/renders.jsonl" "$work/jobs.log" <<'PY' || fail "JSON lines or job log: $(cat "$work/renders.jsonl" "$work/jobs.log")"
import json, sys
objects = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
files = [o for o in objects if "summary" not in o]
assert [(o["input"], o["exitStatus"]) for o in files] == [("takes/a.wav", 0), ("takes/b.wav", 0), ("takes/bad.wav", 1), ("takes/c.wav", 0)], files
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[2])]
exits = {row[-1].split()[-2]: int(row[6]) for row in rows[1:]}
assert exits == {"takes/a.wav": 0, "takes/b.wav": 0, "takes/bad.wav": 1, "takes/c.wav": 0}, exits
PY
echo "parallel recipe: outputs as a plain batch's, JSON and exit status per file"
