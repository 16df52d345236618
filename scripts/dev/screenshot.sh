#!/usr/bin/env bash
# Takes docs/screenshot.png: Quillon after a run with a failed row and its
# summary, on a virtual X display (Xvfb) with a window manager (openbox)
# that draws the window's frame. The picture is made by the tests' screenshot
# helper, which drives the real window against the fake encoder.
#   screenshot.sh            English, docs/screenshot.png
#   screenshot.sh de         German, docs/screenshot-de.png
#   screenshot.sh dark       English in a dark palette, docs/screenshot-dark.png
# Builds into build/ (or $QUILLON_BUILD_DIR) when the helper is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${QUILLON_BUILD_DIR:-$root/build}"
language="${1:-en}"
palette=""
case "$language" in
    en) target="$root/docs/screenshot.png" ;;
    dark)
        language=en
        palette=--dark
        target="$root/docs/screenshot-dark.png"
        ;;
    *) target="$root/docs/screenshot-$language.png" ;;
esac

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
    cmake -S "$root" -B "$build" -G Ninja
fi
cmake --build "$build" --target quillon_screenshot
mkdir -p "$(dirname "$target")"

# The X platform under Xvfb; Fusion looks the same on every machine.
export QT_QPA_PLATFORM=xcb QT_STYLE_OVERRIDE=Fusion LANGUAGE="$language"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    openbox &
    manager=$!
    sleep 1
    "$1" "$2" $3
    status=$?
    kill "$manager"
    exit "$status"' screenshot "$build/tests/ui/quillon_screenshot" "$target" "$palette"
echo "Wrote $target"
