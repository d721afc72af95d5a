#!/usr/bin/env bash
# The render tool as a shell uses it: audio to standard output ("-") is the same WAV as a file,
# with every message on standard error; -q prints nothing; and a render interrupted by SIGINT,
# SIGTERM or SIGHUP leaves no temporary file and no output behind (and, in a batch, says which
# files were not rendered); what a SIGKILL leaves, the next render into the folder removes.
set -u
tool="$1"
demo="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
fail() { echo "FAIL: $*"; exit 1; }

"$demo" "$work/in.wav" 2 48000 >/dev/null || fail "no demo input"
"$tool" -q --seed 5 "$work/in.wav" "$work/file.wav" || fail "file render"
"$tool" --seed 5 "$work/in.wav" - > "$work/stdout.wav" 2> "$work/messages" || fail "render to -"
cmp -s "$work/file.wav" "$work/stdout.wav" || fail "standard output differs from the file"
grep -q "Rendered standard output" "$work/messages" || fail "messages did not go to stderr: $(cat "$work/messages")"
[ ! -e "$work/-" ] || fail "a file named - was written"
cat "$work/in.wav" | "$tool" -q --seed 5 - "$work/from-stdin.wav" || fail "render from -"
cmp -s "$work/file.wav" "$work/from-stdin.wav" || fail "standard input renders differently"
[ -z "$("$tool" -q "$work/in.wav" "$work/quiet.wav" 2>&1)" ] || fail "-q printed something"

# A long, slow render, interrupted once its temporary file exists.
"$demo" "$work/long.wav" 120 48000 >/dev/null || fail "no long input"
for signal in INT TERM HUP; do
    "$tool" -q --block 1 --set "OS Type=HD" --set "Clip SW=ON" "$work/long.wav" "$work/interrupted.wav" &
    pid=$!
    for _ in $(seq 1 200); do
        compgen -G "$work/.brenmoor-*.tmp" >/dev/null && break
        sleep 0.05
    done
    compgen -G "$work/.brenmoor-*.tmp" >/dev/null || fail "no temporary file appeared"
    sleep 0.2
    kill -s "$signal" "$pid"
    wait "$pid" 2>/dev/null
    ! compgen -G "$work/.brenmoor-*.tmp" >/dev/null || fail "SIG$signal left $(ls -a "$work" | grep brenmoor)"
    [ ! -e "$work/interrupted.wav" ] || fail "SIG$signal left an output"
    echo "SIG$signal: cleaned up"
done
# Interrupted in a batch: it says so, and which files were not rendered.
mkdir -p "$work/batch"
"$tool" -q -j 1 --block 1 --set "OS Type=HD" "$work/long.wav" "$work/in.wav" "$work/batch" 2> "$work/batch-messages" &
pid=$!
for _ in $(seq 1 200); do
    compgen -G "$work/batch/.brenmoor-*.tmp" >/dev/null && break
    sleep 0.05
done
kill -s INT "$pid"
wait "$pid" 2>/dev/null
grep -q "interrupted; not rendered: $work/long.wav, $work/in.wav" "$work/batch-messages" \
    || fail "SIGINT in a batch: $(cat "$work/batch-messages")"
echo "SIGINT in a batch: said"

# Two files at once, interrupted: both temporary files go, and JSON still ends with the summary.
mkdir -p "$work/parallel"
cp "$work/long.wav" "$work/long2.wav"
"$tool" -j 2 --json --block 1 --set "OS Type=HD" "$work/long.wav" "$work/long2.wav" "$work/parallel" \
    > "$work/parallel.json" 2> "$work/parallel-messages" &
pid=$!
for _ in $(seq 1 200); do
    [ "$(compgen -G "$work/parallel/.brenmoor-*.tmp" | wc -l)" -ge 2 ] && break
    sleep 0.05
done
[ "$(compgen -G "$work/parallel/.brenmoor-*.tmp" | wc -l)" -ge 2 ] || fail "-j 2 did not write two files at once"
kill -s INT "$pid"
wait "$pid"
status=$?
[ "$status" -eq 130 ] || fail "SIGINT exit status $status, not 130"
! compgen -G "$work/parallel/.brenmoor-*.tmp" >/dev/null || fail "-j 2 interrupted left $(ls -a "$work/parallel")"
python3 - "$work/parallel.json" "$work/long.wav" "$work/long2.wav" <<'PY' || fail "interrupted JSON: $(cat "$work/parallel.json")"
import json, sys
lines = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
summary = lines[-1]["summary"]
assert summary["interrupted"] is True and summary["exitStatus"] == 130, summary
assert summary["notRendered"] == sys.argv[2:], summary
PY
echo "SIGINT with -j 2 and --json: cleaned up, summary written"

# Killed outright, a render leaves its temporary file; the next render into the folder removes it.
"$tool" -q --block 1 --set "OS Type=HD" "$work/long.wav" "$work/batch/killed.wav" &
pid=$!
for _ in $(seq 1 200); do
    compgen -G "$work/batch/.brenmoor-$pid-*.tmp" >/dev/null && break
    sleep 0.05
done
kill -s KILL "$pid"
wait "$pid" 2>/dev/null
compgen -G "$work/batch/.brenmoor-$pid-*.tmp" >/dev/null || fail "SIGKILL left no temporary file to find"
"$tool" "$work/in.wav" "$work/batch/after.wav" > "$work/after-messages" || fail "render after a killed one"
! compgen -G "$work/batch/.brenmoor-*.tmp" >/dev/null || fail "the killed render's temporary file stayed"
grep -q "Removed 1 temporary file" "$work/after-messages" || fail "the removal was not said: $(cat "$work/after-messages")"
echo "SIGKILL leftovers: removed"
# Past a file size limit the error says so (not "the disk may be full") and nothing is left.
message="$( (ulimit -f 64; "$tool" -q "$work/long.wav" "$work/limited.wav") 2>&1 )"
grep -q "file size limit" <<<"$message" || fail "file size limit: $message"
[ ! -e "$work/limited.wav" ] && ! compgen -G "$work/.brenmoor-*.tmp" >/dev/null || fail "the limited render left a file"
echo "file size limit: said"
echo "streams and signals: ok"
