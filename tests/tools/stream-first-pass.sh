#!/usr/bin/env bash
# A delivery level on a stream: nothing goes out before the first pass has succeeded (a failed
# first pass leaves the stream empty and says the system's reason), the first pass leaves no file
# in the temporary folder even when the render is killed outright, and the stream holds the same
# bytes as a file.
set -u
tool="$1"
demo="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$work/tmp"
fail() { echo "FAIL: $*"; exit 1; }
empty() { [ -z "$(ls -A "$1")" ]; }

"$demo" "$work/in.wav" 20 48000 >/dev/null || fail "no demo input"

# The same bytes as a file.
"$tool" -q --seed 5 --target-lufs -14 "$work/in.wav" "$work/file.wav" || fail "file render"
TMPDIR="$work/tmp" "$tool" -q --seed 5 --target-lufs -14 "$work/in.wav" - > "$work/stream.wav" || fail "stream render"
cmp -s "$work/file.wav" "$work/stream.wav" || fail "the stream differs from the file"
empty "$work/tmp" || fail "the first pass stayed: $(ls -A "$work/tmp")"
echo "stream with a delivery level: the file's bytes"

# A first pass that cannot be written: an empty stream and the system's reason.
bytes="$( (ulimit -f 1024; TMPDIR="$work/tmp" "$tool" -q --target-lufs -14 "$work/in.wav" - 2> "$work/limited") | wc -c)"
[ "$bytes" -eq 0 ] || fail "a failed first pass streamed $bytes bytes"
grep -qi "file too large" "$work/limited" || fail "the reason is not the system's: $(cat "$work/limited")"
! grep -q "is the disk full" "$work/limited" || fail "a guess instead of the reason: $(cat "$work/limited")"
empty "$work/tmp" || fail "the failed first pass stayed: $(ls -A "$work/tmp")"
bytes="$(TMPDIR="$work/no-such-folder" "$tool" -q --target-lufs -14 "$work/in.wav" - 2> "$work/missing" | wc -c)"
[ "$bytes" -eq 0 ] || fail "a first pass with no folder streamed $bytes bytes"
grep -q "cannot write the first pass of the render in $work/no-such-folder: no such file or directory" "$work/missing" \
    || fail "missing folder: $(cat "$work/missing")"
echo "a failed first pass: nothing streamed, the reason said"

# Killed outright during the first pass: nothing streamed, nothing left in the temporary folder.
"$demo" "$work/long.wav" 120 48000 >/dev/null || fail "no long input"
TMPDIR="$work/tmp" "$tool" -q --block 1 --set "OS Type=HD" --target-lufs -14 "$work/long.wav" - > "$work/killed.wav" &
pid=$!
for _ in $(seq 1 600); do
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$work/tmp/" && break
    sleep 0.05
done
ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$work/tmp/" || fail "no first pass was written in $work/tmp"
kill -s KILL "$pid"
wait "$pid" 2>/dev/null
empty "$work/tmp" || fail "SIGKILL left $(ls -A "$work/tmp")"
[ ! -s "$work/killed.wav" ] || fail "the stream started before its first pass ended ($(wc -c < "$work/killed.wav") bytes)"
echo "SIGKILL in the first pass: nothing left, nothing streamed"

# The same beside a file output: the output's own temporary file is the only name there.
mkdir -p "$work/out"
"$tool" -q --block 1 --set "OS Type=HD" --target-lufs -14 "$work/long.wav" "$work/out/killed.wav" &
pid=$!
for _ in $(seq 1 600); do
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$work/out/#\|first-pass" && break
    sleep 0.05
done
kill -s KILL "$pid"
wait "$pid" 2>/dev/null
! ls -A "$work/out" | grep -q "first-pass" || fail "SIGKILL left a first pass beside the output: $(ls -A "$work/out")"
echo "SIGKILL beside a file: no first pass left"
echo "stream first pass: ok"
