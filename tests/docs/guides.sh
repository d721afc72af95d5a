#!/usr/bin/env bash
# The seven user guides: each PDF opens, has a sensible number of pages, reads in its own
# language, and names the controls as the panel prints them.
set -u
folder="$1"
fail=0
check() { echo "FAIL: $*"; fail=1; }

for code in EN FR DE IT ES JA ZH; do
    pdf="$folder/Brenmoor User Guide-$code.pdf"
    [ -f "$pdf" ] || { check "$code: no $pdf"; continue; }
    pages="$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')"
    [ -n "$pages" ] || { check "$code: pdfinfo cannot open it"; continue; }
    { [ "$pages" -ge 8 ] && [ "$pages" -le 40 ]; } || check "$code: $pages pages"
    text="$(pdftotext -enc UTF-8 "$pdf" - 2>/dev/null)"
    for name in OOMPH POOMPH SWEET SATURATION MIX O2 CLIP KNEE BYPASS "DUAL MONO" brenmoor-render; do
        grep -qF "$name" <<<"$text" || check "$code: no $name"
    done
    # Words only that language uses all the time (or its script).
    case "$code" in
        EN) words=(" the " " and " " with ") ;;
        FR) words=(" les " " des " " avec ") ;;
        DE) words=(" der " " die " " und ") ;;
        IT) words=(" il " " della " " con ") ;;
        ES) words=(" el " " los " " con ") ;;
        JA) words=("の" "は" "を") ;;
        ZH) words=("的" "在" "和") ;;
    esac
    for w in "${words[@]}"; do
        grep -qF -- "$w" <<<"$text" || check "$code: not in its language (no '$w')"
    done
    # Japanese has kana; the Chinese guide has none.
    if [ "$code" = JA ] && ! grep -qP '[\x{3041}-\x{30ff}]' <<<"$text"; then check "JA: no kana"; fi
    if [ "$code" = ZH ] && grep -qP '[\x{3041}-\x{30ff}]' <<<"$text"; then check "ZH: Japanese kana"; fi
    echo "$code: $pages pages"
done
exit $fail
