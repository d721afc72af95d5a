#!/usr/bin/env bash
# The Standalone app speaks JACK: on a JACK server of the test's own (the dummy driver), with
# JACK chosen in its audio settings, it joins the server as "Brenmoor", takes the metronome on
# its inputs, and what it puts out is recorded: the clicks come through.
set -u
app="$1"
work="$(mktemp -d)"
export HOME="$work/home" JACK_DEFAULT_SERVER="brenmoor-standalone-$$" JACK_NO_AUDIO_RESERVATION=1
mkdir -p "$HOME/.config"
pids=()
# The clients leave first, then the server, each waited for: a server that goes while clients hold
# on keeps its place in JACK's registry, and the registry holds only a few.
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill -INT "${pids[i]}" 2>/dev/null
        wait "${pids[i]}" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "--- $f"; tail -20 "$f"; done; exit 1; }
waitFor() { # condition, tries of 0.1 s
    for _ in $(seq 1 "$2"); do eval "$1" && return 0; sleep 0.1; done
    return 1
}

jackd --no-realtime -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
pids+=($!)
waitFor 'jack_lsp >/dev/null 2>&1' 100 || fail "the JACK server did not start"
jack_metro -n metro -b 240 > "$work/metro.log" 2>&1 &
pids+=($!)
waitFor 'jack_lsp | grep -q "^metro:"' 100 || fail "the metronome did not start"

# JACK chosen, the metronome in, the system's playback out, the input not muted.
cat > "$HOME/.config/Brenmoor.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="metro"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
XML

"$app" > "$work/app.log" 2>&1 &
pids+=($!)
waitFor 'jack_lsp | grep -q "^Brenmoor:"' 200 || fail "Brenmoor did not join the JACK server"
outputs=($(jack_lsp | grep "^Brenmoor:" | grep -i "out"))
[ "${#outputs[@]}" -ge 1 ] || fail "Brenmoor has no output ports: $(jack_lsp)"
jack_lsp -c | grep -A3 "^metro:" | grep -q "Brenmoor:" || fail "the metronome is not connected to Brenmoor: $(jack_lsp -c)"

jack_rec -f "$work/recorded.wav" -d 2 "${outputs[@]}" > "$work/rec.log" 2>&1 || fail "jack_rec failed"
python3 - "$work/recorded.wav" <<'PY' || fail "nothing came through Brenmoor"
import array, sys, wave
with wave.open(sys.argv[1]) as w:
    frames = w.readframes(w.getnframes())
    width = w.getsampwidth()
samples = array.array({2: "h", 4: "i"}[width], frames)
peak = max(abs(s) for s in samples) / float(2 ** (8 * width - 1))
print(f"recorded peak {peak:.3f}")
sys.exit(0 if peak > 0.01 else 1)
PY
echo "standalone: JACK offered, the metronome came through Brenmoor"
