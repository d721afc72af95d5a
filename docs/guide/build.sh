#!/usr/bin/env bash
# Builds the Brenmoor user guides: each docs/guide/XX.md becomes
# "docs/guide/pdf/Brenmoor User Guide-XX.pdf" (pandoc to HTML with guide.css, then WeasyPrint).
#
#   bash docs/guide/build.sh            # every language
#   bash docs/guide/build.sh en ja      # only these
#
# Needs pandoc, weasyprint, fonts-noto-cjk and fonts-dejavu from Debian. Run as root, the
# script installs whichever of them is missing; otherwise it stops and names them.
# Screenshots (images/editor-*.png) are optional: a missing one is left out with a warning.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="$here/pdf"
all_languages=(en fr de it es ja zh)
packages=(pandoc weasyprint fonts-noto-cjk fonts-dejavu)

say()  { printf '%s\n' "$*"; }
fail() { printf 'error: %s\n' "$*" >&2; exit 1; }

# ---------------------------------------------------------------- tools and fonts
is_installed() { [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == "install ok installed" ]]; }

missing=()
for p in "${packages[@]}"; do
    is_installed "$p" || missing+=("$p")
done

if ((${#missing[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
        fail "missing Debian packages: ${missing[*]}
       install them with:  sudo apt-get install --no-install-recommends ${missing[*]}
       or run this script as root."
    fi
    say "Installing ${missing[*]} ..."
    export DEBIAN_FRONTEND=noninteractive
    apt_install() { apt-get install -y -q "$@" "${missing[@]}"; }
    apt_install --no-install-recommends \
        || { apt-get update -q && apt_install --no-install-recommends; } \
        || apt_install \
        || fail "could not install ${missing[*]}"
fi

command -v pandoc >/dev/null     || fail "pandoc is not on the PATH"
command -v weasyprint >/dev/null || fail "weasyprint is not on the PATH"
families="$(fc-list : family)"
for family in "DejaVu Sans" "DejaVu Serif" "DejaVu Sans Mono" "Noto Sans CJK JP" "Noto Sans CJK SC"; do
    grep -qF "$family" <<<"$families" || fail "font \"$family\" not found (fonts-dejavu, fonts-noto-cjk)"
done

# ---------------------------------------------------------------- languages to build
if (($#)); then languages=("$@"); else languages=("${all_languages[@]}"); fi
for lang in "${languages[@]}"; do
    [[ -f "$here/$lang.md" ]] || fail "no source $here/$lang.md"
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The pandoc filter: leaves out a figure whose image does not exist (yet), with a warning; turns
# a figure marked {.side} into a figure floated beside the text; keeps a number and its unit
# ("4.8 kHz", "100 %D") on one line.
cat > "$work/guide.lua" <<'LUA'
local function exists(path)
  local f = io.open(path, "rb")
  if f then f:close() return true end
  return false
end

local function missing(img)
  return not img.src:match("^%a[%w+.-]*:") and not exists(img.src)
end

local function has_class(el, name)
  for _, c in ipairs(el.classes or (el.attr and el.attr.classes) or {}) do
    if c == name then return true end
  end
  return false
end

-- A screenshot referenced as "-1x.png" is printed from its "-2x.png" sibling when that exists.
local function sharper(img)
  local twice = img.src:gsub("%-1x%.png$", "-2x.png")
  if twice ~= img.src and exists(twice) then img.src = twice end
  return img
end

function Para(el)
  if #el.content == 1 and el.content[1].t == "Image" then
    local img = el.content[1]
    if missing(img) then
      io.stderr:write("warning: " .. img.src .. " not found; that figure is left out\n")
      return {}
    end
    sharper(img)
    if has_class(img, "side") then
      local caption = pandoc.write(pandoc.Pandoc({pandoc.Plain(img.caption)}), "html")
      return pandoc.RawBlock("html",
        '<figure class="side"><img src="' .. img.src .. '" alt="" />' ..
        '<figcaption>' .. caption .. '</figcaption></figure>')
    end
    return el
  end
end

function Image(img)
  if missing(img) then
    io.stderr:write("warning: " .. img.src .. " not found; left out\n")
    return {}
  end
end

local units = { "%%D", "%%", "dB", "dBFS", "kHz", "Hz", "ms", "mm" }

local function is_unit(text)
  for _, u in ipairs(units) do
    if text:match("^" .. u .. "$") or text:match("^" .. u .. "[^%w]") then return true end
  end
  return false
end

-- French spacing: no line break before ":" ";" "!" "?" "»" or after "«".
local function french_pair(a, b)
  return b.text:match("^[:;!?]") or b.text:sub(1, 2) == "\u{bb}" or a.text:sub(-2) == "\u{ab}"
end

function Inlines(inlines)
  local i = #inlines - 2
  while i >= 1 do
    local a, sp, b = inlines[i], inlines[i + 1], inlines[i + 2]
    if a.t == "Str" and sp.t == "Space" and b.t == "Str"
       and ((a.text:match("%d$") and is_unit(b.text)) or french_pair(a, b)) then
      inlines[i] = pandoc.Str(a.text .. "\u{a0}" .. b.text)
      inlines:remove(i + 2)
      inlines:remove(i + 1)
    end
    i = i - 1
  end
  return inlines
end
LUA

mkdir -p "$out"
cd "$here"   # image paths in the sources are relative to this folder

for lang in "${languages[@]}"; do
    code="${lang^^}"
    pdf="$out/Brenmoor User Guide-$code.pdf"
    html="$work/$lang.html"

    pandoc "$lang.md" \
        --from markdown+pipe_tables+implicit_figures \
        --to html5 --standalone \
        --template "$here/template.html" \
        --css guide.css \
        --toc --toc-depth=2 --number-sections \
        --lua-filter "$work/guide.lua" \
        --output "$html"

    weasyprint --quiet --base-url "$here/" "$html" "$work/$lang.pdf"
    mv -f "$work/$lang.pdf" "$pdf"

    if command -v pdfinfo >/dev/null; then
        pages="$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')"
        say "$pdf  ($pages pages)"
    else
        say "$pdf"
    fi
done
