#!/usr/bin/env bash
# The Standalone app on a display without a sound card: it starts, shows its window, keeps
# running (a missing audio device is reported, not fatal), and quits cleanly on SIGINT.
set -u
app="$1"
log="$(mktemp)"
home="$(mktemp -d)"
trap 'rm -rf "$log" "$home"' EXIT
export HOME="$home"

"$app" > "$log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
    xdotool search --name "Brenmoor" >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --name "Brenmoor" >/dev/null 2>&1 || { echo "FAIL: no Brenmoor window"; cat "$log"; kill -9 "$pid"; exit 1; }
sleep 2
kill -0 "$pid" 2>/dev/null || { echo "FAIL: the app ended on its own"; cat "$log"; exit 1; }

kill -INT "$pid"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: still running 10 s after SIGINT"; kill -9 "$pid"; exit 1
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; cat "$log"; exit 1; }
echo "standalone: started, showed its window, quit cleanly"
