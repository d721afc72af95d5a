#!/usr/bin/env bash
# The folders are the layers: no two folders of the product include each other, so the include
# graph between folders runs one way, as the layers link.
set -u
root="$1"
folders=(utilities dsp equaliser processor presets looks resources editor formats)
declare -A includes
for from in "${folders[@]}"; do
    for to in "${folders[@]}"; do
        [ "$from" = "$to" ] && continue
        if grep -rqs --include='*.cpp' --include='*.h' "#include \"$to/" "$root/$from"; then
            includes["$from>$to"]=1
        fi
    done
done
fail=0
for from in "${folders[@]}"; do
    for to in "${folders[@]}"; do
        if [[ "$from" < "$to" && -n "${includes["$from>$to"]:-}" && -n "${includes["$to>$from"]:-}" ]]; then
            echo "FAIL: $from/ and $to/ include each other:"
            grep -rn --include='*.cpp' --include='*.h' "#include \"$to/" "$root/$from" | head -3
            grep -rn --include='*.cpp' --include='*.h' "#include \"$from/" "$root/$to" | head -3
            fail=1
        fi
    done
done
[ $fail -eq 0 ] && echo "the folders include one way"
exit $fail
