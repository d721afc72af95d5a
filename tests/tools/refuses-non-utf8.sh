#!/usr/bin/env bash
# File names are bytes: an input or output whose name is not UTF-8 (a Latin-1 name from an old
# archive) is rendered under its own name and shown escaped; text that is not UTF-8 (a --set value)
# is refused with one line and exit code 2, before any file is read or written.
set -u
tool="$1"
demo="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export HOME="$out/home"
fail() { echo "FAIL: $*"; exit 1; }

message="$("$tool" --set "$(printf 'Mix=\377')" "$out/missing.wav" "$out/out.wav" 2>&1 >/dev/null)"
status=$?
[ "$status" -eq 2 ] || fail "exit code $status, expected 2"
[ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "expected one line: $message"
case "$message" in *"not UTF-8"*) ;; *) fail "unexpected message: $message" ;; esac
[ ! -e "$out/out.wav" ] || fail "an output was written"
echo "refused: $message"

"$demo" "$out/in.wav" 1 48000 >/dev/null || fail "no demo input"
latin1="$(printf 'bad\377\376.wav')"
cp "$out/in.wav" "$out/$latin1"
"$tool" --factory --seed 3 "$out/in.wav" "$out/plain.wav" >/dev/null || fail "plain render"

# A non-UTF-8 input, and a non-UTF-8 output; the messages show the names escaped.
messages="$("$tool" --factory --seed 3 "$out/$latin1" "$out/out-$latin1" 2>&1)" || fail "render: $messages"
cmp -s "$out/plain.wav" "$out/out-$latin1" || fail "the output of the non-UTF-8 names differs"
grep -qF 'bad\xff\xfe.wav' <<<"$messages" || fail "the name is not shown escaped: $messages"
! compgen -G "$out/.brenmoor-*" >/dev/null || fail "a stand-in or temporary file stayed: $(ls -a "$out")"

# Into a folder: the output keeps the input's own name.
mkdir "$out/renders"
"$tool" -q --factory --seed 3 "$out/$latin1" "$out/in.wav" "$out/renders" || fail "folder render"
cmp -s "$out/plain.wav" "$out/renders/$latin1" || fail "the folder render's non-UTF-8 name"
echo "non-UTF-8 names: rendered"
