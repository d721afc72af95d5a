#!/usr/bin/env bash
# A loudness-matched render keeps its memory whatever the file's length: the first pass goes to
# a temporary file, not to memory. A 60-minute file (8 kHz, so the test stays quick) may take at
# most a few MB more than a 1-minute one, and leaves no temporary file behind.
set -u
tool="$1"
demo="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
fail() { echo "FAIL: $*"; exit 1; }

peak_kb() {
    python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$tool" -q --factory --match-loudness "$@"
}

"$demo" "$work/short.wav" 60 8000 >/dev/null || fail "no 1-minute input"
"$demo" "$work/long.wav" 3600 8000 >/dev/null || fail "no 60-minute input"
short=$(peak_kb "$work/short.wav" "$work/short-out.wav") || fail "1-minute render"
long=$(peak_kb "$work/long.wav" "$work/long-out.wav") || fail "60-minute render"
echo "largest resident set: 1 minute ${short} KB, 60 minutes ${long} KB"
[ $((long - short)) -lt 4096 ] || fail "the 60-minute render took $(((long - short) / 1024)) MB more than the 1-minute one"
! compgen -G "$work/.brenmoor-*" >/dev/null || fail "left $(ls -a "$work" | grep brenmoor)"
echo "memory stays flat"
