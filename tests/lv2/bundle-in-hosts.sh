#!/usr/bin/env bash
# The LV2 bundle as Linux hosts read it:
# - it validates against the LV2 schemas (sord_validate, the schemas from lv2-dev): no error;
# - lv2info lists "Default" and the twelve bank presets;
# - in jalv, a real LV2 host on a private JACK server with the dummy driver: loading a preset
#   sets its values on the ports, and a saved session reopened with -l reads, on every port, the
#   value the state holds.
set -euo pipefail
bundle="$1"
uri="http://stavrel.audio/plugins/brenmoor"
work="$(mktemp -d)"
bundle="$(cd "$bundle" && pwd)"
export LV2_PATH="$(dirname "$bundle"):/usr/lib/lv2"
export JACK_DEFAULT_SERVER="brenmoor-lv2-$$" JACK_NO_START_SERVER=1
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. The schemas.
schemas=$(dpkg -L lv2-dev | grep '\.ttl$' | grep -v '^/usr/share/doc')
sord_validate $schemas "$bundle"/*.ttl > "$work/validate.txt" 2>&1 || true
tail -1 "$work/validate.txt"
grep -q '^Found 0 errors' "$work/validate.txt" || { grep -A3 '^error' "$work/validate.txt" | head -40; fail "the bundle does not validate"; }

# 2. The presets hosts list.
lv2info "$uri" > "$work/info.txt"
presets=$(sed -n '/^\tPresets:/,/^$/p' "$work/info.txt" | sed 's/^\tPresets: *//' | sed 's/^[[:space:]]*//' | grep -v '^$')
count=$(echo "$presets" | wc -l)
[ "$count" -eq 13 ] || fail "lv2info lists $count presets: $presets"
for name in "Default" "Warm Bus" "Safety Clipper" "Tape Kiss"; do
    echo "$presets" | grep -qx "$name" || fail "lv2info does not list $name"
done
grep -q 'Class:[[:space:]]*Distortion Plugin' "$work/info.txt" || fail "no plug-in class"

# 3. jalv on a JACK server of this test's own.
jackd --no-realtime -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
server=$!
jack_wait --wait --timeout 30 > /dev/null || fail "no JACK server: $(cat "$work/jackd.log")"

# Runs jalv with the given options and commands on its standard input; prints what it printed.
# Each command waits for jalv's answer to the one before (bounded), never for a fixed time.
run_jalv() {
    local commands="$1"; shift
    local out="$work/jalv-$RANDOM.txt"
    mkfifo "$out.in"
    stdbuf -oL -eL jalv "$@" "$uri" < "$out.in" > "$out" 2>&1 &
    local pid=$!
    exec 7> "$out.in"
    wait_for() { for _ in $(seq 1 300); do grep -q "$1" "$out" && return 0; sleep 0.1; done; return 1; }
    wait_for '^Update rate:' || { cat "$out"; kill $pid; fail "jalv did not start"; }
    # jalv answers each command and then prompts ("> ") for the next.
    prompts() { grep -o '^> ' "$out" | wc -l; }
    for _ in $(seq 1 300); do [ "$(prompts)" -ge 1 ] && break; echo >&7; sleep 0.1; done
    while IFS= read -r line; do
        local before; before=$(prompts)
        echo "$line" >&7
        for _ in $(seq 1 300); do [ "$(prompts)" -gt "$before" ] && break; sleep 0.1; done
    done <<< "$commands"
    exec 7>&-
    wait $pid || true
    cat "$out"
}

# The value the last "controls" listing shows for a port.
value_of() { grep "^$2 = \|> $2 = " <<< "$1" | tail -1 | sed 's/.* = //'; }
expect() {
    local got; got=$(value_of "$1" "$2")
    awk -v a="$got" -v b="$3" 'BEGIN { exit ! (a != "" && (a - b) < 0.001 && (b - a) < 0.001) }' || fail "$4: $2 reads '$got', not $3"
}

# A preset chosen in the host: its values on the ports (Warm Bus: Sat 50 %, Poomph on at 55 Hz,
# O2 15 %, OUT -4.8 dB).
out=$(run_jalv $'presets\npreset '"$uri"$'#preset-warm-bus\ncontrols')
expect "$out" vx_korv_saturation_sldr 50 "Warm Bus"
expect "$out" vx_korv_poomph_btn 1 "Warm Bus"
expect "$out" vx_korv_poomph_sldr 55 "Warm Bus"
expect "$out" vx_korv_o2_sldr 15 "Warm Bus"
expect "$out" vx_korv_mainout_sldr -4.8 "Warm Bus"

# A session reopened: the state the plug-in saved (Mix 0.4, OS Type HD, Clip SW on) with the
# port values a host stores beside it.
state="$work/session"
mkdir -p "$state"
xml='<?xml version="1.0" encoding="UTF-8"?> <Korv><PARAM id="vx_korv_mix_sldr" value="0.4"/><PARAM id="vx_korv_ostype_btn" value="2.0"/><PARAM id="vx_korv_clipper_btn" value="1.0"/></Korv>'
chunk=$( { printf 'VC2!'; printf "%08x" $(( ${#xml} )) | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/' | xargs -0 printf; printf '%s\0' "$xml"; } | base64 -w0)
cat > "$state/manifest.ttl" <<TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
<state.ttl> a pset:Preset ; lv2:appliesTo <$uri> ; rdfs:seeAlso <state.ttl> .
TTL
cat > "$state/state.ttl" <<TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .
<> a pset:Preset ;
    lv2:appliesTo <$uri> ;
    lv2:port [ lv2:symbol "vx_korv_mix_sldr" ; pset:value 40.0 ] ,
             [ lv2:symbol "vx_korv_ostype_btn" ; pset:value 2.0 ] ,
             [ lv2:symbol "vx_korv_clipper_btn" ; pset:value 1.0 ] ;
    state:state [ <$uri#state> "$chunk"^^xsd:base64Binary ] .
TTL
out=$(run_jalv $'controls' -l "$state")
expect "$out" vx_korv_mix_sldr 40 "the reopened session"
expect "$out" vx_korv_ostype_btn 2 "the reopened session"
expect "$out" vx_korv_clipper_btn 1 "the reopened session"
expect "$out" vx_korv_os_btn 1 "the reopened session"
echo "the bundle validates, lists its presets and reads back in jalv"
