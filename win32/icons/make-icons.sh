#!/usr/bin/env bash
# Makes the Windows icons (.ico) of this folder from the window's SVG images
# in ui/icons, so that both front ends show the same pictures. The .ico files
# are kept in the repository: run this again only when an SVG changes.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
svg="$here/../../ui/icons"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# ico NAME SOURCE [gray] SIZE...: one picture per size, for 100 % to 200 %.
ico() {
    local name="$1" source="$2" gray=""
    shift 2
    if [ "$1" = gray ]; then gray=1; shift; fi
    local pictures=()
    for size in "$@"; do
        local png="$scratch/$name-$size.png"
        rsvg-convert -w "$size" -h "$size" "$svg/$source.svg" -o "$png"
        if [ -n "$gray" ]; then
            # A disabled button's picture: grey and faint.
            convert "$png" -colorspace Gray -channel A -evaluate multiply 0.45 +channel \
                -define png:color-type=6 "$png"
        fi
        pictures+=("$png")
    done
    convert "${pictures[@]}" "$here/$name.ico"
}

ico quillon quillon 16 20 24 32 40 48 64 256
for button in add remove convert stop; do
    ico "$button" "$button" 24 32 40 48 64
    ico "$button-disabled" "$button" gray 24 32 40 48 64
done
for state in waiting converting done warning failed stopped skipped not-started; do
    ico "status-$state" "status-$state" 16 20 24 32
done
