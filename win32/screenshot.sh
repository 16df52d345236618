#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: quillon.exe under Wine on a virtual X
# display (Xvfb), in a Wine desktop of its own so that Wine draws the window's
# frame, with a few videos named on its command line as Explorer's
# "Open with" would pass them. A Wine prefix of its own, with Wine's usual
# graphics driver (the tests' prefix has the null one), is made and removed.
#   win32/screenshot.sh [quillon.exe] [output.png]
# Needs wine64, xvfb, ImageMagick and Wine's fonts
# (apt-get install wine64 fonts-wine xvfb xauth x11-utils imagemagick).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$root/build-win/x86_64/win32/quillon.exe}")"
output="$(realpath -m "${2:-$root/docs/screenshot-windows.png}")"
scratch="$(mktemp -d)"
trap 'WINEPREFIX="$scratch/prefix" wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT

export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine64=/usr/lib/wine/wine64
"$wine64" wineboot --init >/dev/null 2>&1
wineserver -w
# The frame's button glyphs come from Wine's Marlett (fonts-wine), which
# this Wine does not find by itself.
if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
fi

# Videos of believable sizes (sparse files: the list shows only their size).
videos="$WINEPREFIX/drive_c/Videos"
mkdir -p "$videos"
truncate -s 734003200 "$videos/Holiday in Lisbon.avi"
truncate -s 52428800 "$videos/birthday-2019.avi"
truncate -s 3145728000 "$videos/interview (full).avi"
truncate -s 912680 "$videos/clip0042.avi"
cp "$program" "$scratch/quillon.exe"

cat >"$scratch/shoot.sh" <<'EOF'
set -euo pipefail
"$wine64" explorer /desktop=Quillon,760x540 "$scratch/quillon.exe" \
    'C:\Videos\Holiday in Lisbon.avi' 'C:\Videos\birthday-2019.avi' \
    'C:\Videos\interview (full).avi' 'C:\Videos\clip0042.avi' &
# The desktop appears first, the window a moment later: wait for its frame.
for _ in $(seq 1 60); do
    sleep 1
    xwininfo -root -tree | grep -q '"Quillon - Wine desktop"' && break
done
sleep 6
import -window root "$scratch/shot.png"
EOF
export wine64 scratch
xvfb-run -a -s "-screen 0 760x540x24" bash "$scratch/shoot.sh"
# Only the window: the desktop's background around it goes.
convert "$scratch/shot.png" -trim +repage "$output"
echo "wrote $output"
