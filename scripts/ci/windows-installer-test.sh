#!/usr/bin/env bash
# Tries a Quillon installer under Wine, as a user would run it silently:
#   windows-installer-test.sh SETUP.EXE ARCH
# in the Windows stage's prefix (WINEPREFIX, its wineserver running):
#   - /S installs into %LOCALAPPDATA%\Programs\Quillon without a question;
#   - the programs, ffmpeg.exe, the licences, the Start menu shortcut, the
#     uninstaller's entry and the "Open with" entries are there, and .avi and
#     .wmv have not been taken over;
#   - the installed quillon-cli.exe converts a clip (made by Debian's FFmpeg)
#     to WMV with the ffmpeg.exe beside it, with no other FFmpeg anywhere on
#     Wine's PATH;
#   - the uninstaller (/S) removes every program file, the shortcut and the
#     keys, and leaves the user's settings (HKCU\Software\Quillon) and
#     %LOCALAPPDATA%\Quillon alone.
# Prints each check; exits non-zero when one fails.
set -euo pipefail
setup="${1:?usage: windows-installer-test.sh SETUP.EXE ARCH}"
arch="${2:?usage: windows-installer-test.sh SETUP.EXE ARCH}"
wine64="${QUILLON_WINE64:-/usr/lib/wine/wine64}"
: "${WINEPREFIX:?WINEPREFIX must name the Windows stage prefix}"
[ -f "$setup" ] || { echo "windows-installer-test: no installer at $setup" >&2; exit 1; }
name="$(basename "$setup")"

failures=0
check() {
    local what="$1"
    shift
    if "$@" >/dev/null 2>&1; then
        echo "$name: ok: $what"
    else
        echo "$name: FAILED: $what" >&2
        failures=$((failures + 1))
    fi
}
absent() { ! "$@"; }
# A Windows environment variable as Wine expands it, and its Unix path.
windows_value() { "$wine64" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { "$wine64" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
reg_has() { "$wine64" reg query "$@" >/dev/null 2>&1; }
reg_value() { "$wine64" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | grep -i "^ *$2 "; }

local_appdata="$(windows_value LOCALAPPDATA)"
appdata="$(windows_value APPDATA)"
instdir_windows="$local_appdata\\Programs\\Quillon"
instdir="$(unix_path "$instdir_windows")"
shortcut="$(unix_path "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Quillon.lnk")"
state="$(unix_path "$local_appdata\\Quillon")"
[ -n "$instdir" ] && [ -n "$shortcut" ] && [ -n "$state" ] ||
    { echo "windows-installer-test: Wine did not tell its folders" >&2; exit 1; }
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon'
classes='HKCU\Software\Classes'

# What an earlier try left goes first: the checks see this installer's work only.
rm -rf "$instdir" "$shortcut"
for key in "$uninstall_key" "$classes\\Applications\\quillon.exe" "$classes\\Quillon.avi" \
    "$classes\\Quillon.wmv" "$classes\\.avi" "$classes\\.wmv"; do
    "$wine64" reg delete "$key" /f >/dev/null 2>&1 || true
done
# The user's own settings and state, which must outlive the uninstall.
"$wine64" reg add 'HKCU\Software\Quillon' /v InstallerTest /d kept /f >/dev/null
mkdir -p "$state"
echo kept >"$state/installer-test.txt"

echo "$name: installing silently"
"$wine64" "$setup" /S
for file in quillon.exe quillon-cli.exe ffmpeg.exe quillon-guide.html uninstall.exe README.txt \
    LICENSE.txt FFmpeg-LICENSE.txt LAME-LICENSE.txt FFmpeg-README.txt; do
    check "installed $file" test -f "$instdir/$file"
done
format=pei-i386
[ "$arch" = x86_64 ] && format=pei-x86-64
of_arch() {
    local program
    for program in ffmpeg.exe quillon.exe quillon-cli.exe; do
        x86_64-w64-mingw32-objdump -f "$instdir/$program" | grep -q "file format $format\$" || return 1
    done
}
check "the installed programs are $arch ones ($format)" of_arch
check "Start menu shortcut" test -f "$shortcut"
for value in DisplayName DisplayVersion Publisher EstimatedSize DisplayIcon UninstallString \
    QuietUninstallString; do
    check "uninstall entry: $value" reg_value "$uninstall_key" "$value"
done
quiet_is_silent() { reg_value "$uninstall_key" QuietUninstallString | grep -q 'uninstall.exe" /S$'; }
check "QuietUninstallString runs the uninstaller with /S" quiet_is_silent
check "Applications\\quillon.exe opens a file" \
    reg_has "$classes\\Applications\\quillon.exe\\shell\\open\\command"
for extension in .avi .wmv; do
    check "$extension lists Quillon (OpenWithProgids)" \
        reg_value "$classes\\$extension\\OpenWithProgids" "Quillon$extension"
    check "$extension lists quillon.exe (OpenWithList)" \
        reg_has "$classes\\$extension\\OpenWithList\\quillon.exe"
    check "$extension is not taken over (no default program set)" \
        absent reg_value "$classes\\$extension" "(Default)"
done

# The installed program converts with its own ffmpeg.exe, and no other.
path_folders="$(windows_value PATH)"
other_ffmpeg=""
IFS=';' read -r -a folders <<<"$path_folders"
for folder in "${folders[@]}"; do
    [ -n "$folder" ] || continue
    unix="$(unix_path "$folder")"
    [ -n "$unix" ] && [ -e "$unix/ffmpeg.exe" ] && other_ffmpeg="$unix/ffmpeg.exe"
done
check "no FFmpeg on Wine's PATH ($path_folders)" test -z "$other_ffmpeg"
clips="$(mktemp -d)"
trap 'rm -rf "$clips"' EXIT
ffmpeg -v error -nostdin -y -f lavfi -i testsrc=duration=2:size=160x120:rate=25 \
    -f lavfi -i sine=duration=2 -shortest "$clips/clip.avi"
mkdir "$clips/out"
echo "$name: converting with the installed quillon-cli.exe"
(cd "$clips" && WINEPATH="" "$wine64" "$instdir/quillon-cli.exe" --to wmv --output out clip.avi) ||
    echo "$name: quillon-cli.exe exited with $?" >&2
is_asf() { [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' ')" = 3026b275 ]; }
check "the installed quillon-cli.exe made a WMV" is_asf "$clips/out/clip.wmv"

echo "$name: uninstalling silently"
"$wine64" "$instdir/uninstall.exe" /S
# The uninstaller runs on from a copy of itself in the temporary folder (so
# that it can remove its own file) and returns at once: wait for its work.
for _ in $(seq 1 120); do
    [ -e "$instdir" ] || break
    sleep 0.5
done
check "no program files left ($instdir)" absent test -e "$instdir"
check "shortcut removed" absent test -e "$shortcut"
check "uninstall entry removed" absent reg_has "$uninstall_key"
check "Applications\\quillon.exe removed" absent reg_has "$classes\\Applications\\quillon.exe"
for extension in .avi .wmv; do
    check "Quillon$extension removed" absent reg_has "$classes\\Quillon$extension"
    check "$extension no longer lists Quillon" \
        absent reg_value "$classes\\$extension\\OpenWithProgids" "Quillon$extension"
done
check "the user's settings kept (HKCU\\Software\\Quillon)" \
    reg_value 'HKCU\Software\Quillon' InstallerTest
check "the user's state kept ($state)" test -f "$state/installer-test.txt"
"$wine64" reg delete 'HKCU\Software\Quillon' /v InstallerTest /f >/dev/null 2>&1 || true
rm -f "$state/installer-test.txt"

if [ "$failures" -ne 0 ]; then
    echo "$name: $failures check(s) FAILED" >&2
    exit 1
fi
echo "$name: every check passed"
