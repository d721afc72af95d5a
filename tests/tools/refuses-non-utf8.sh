#!/usr/bin/env bash
# The render tool refuses an argument that is not UTF-8 with one line and exit code 2, before
# it reads or writes any file.
set -u
tool="$1"
out="$(mktemp -d)"
message="$("$tool" --set "$(printf 'Mix=\377')" "$out/missing.wav" "$out/out.wav" 2>&1 >/dev/null)"
status=$?
trap 'rm -rf "$out"' EXIT
[ "$status" -eq 2 ] || { echo "exit code $status, expected 2"; exit 1; }
[ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || { echo "expected one line: $message"; exit 1; }
case "$message" in *"not UTF-8"*) ;; *) echo "unexpected message: $message"; exit 1 ;; esac
[ ! -e "$out/out.wav" ] || { echo "an output was written"; exit 1; }
echo "refused: $message"
