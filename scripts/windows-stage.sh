#!/usr/bin/env bash
# The Windows stage: Quillon's engine, encoder layer, quillon-cli, the native
# window (quillon.exe) and their tests built with Debian's mingw-w64 for
# x86_64 (warnings as errors) and run under wine64, headless (Wine's null
# graphics driver); then the i686 build (build only: 32-bit programs cannot
# run on the build machines, whose kernel refuses 32-bit executables, and
# wine64 exits 0 when it refuses one); then the downloads,
# quillon-<version>-win64.zip and quillon-<version>-win32.zip.
#
# Everything lives in build-win/ (or $QUILLON_WIN_DIR): the cross-built
# GoogleTest, the Wine prefix, FFmpeg for Windows (npm's @ffmpeg-installer
# package, for the window's end-to-end test only; it is never shipped), both
# build trees and the zips. Run it again after a change: what is there is
# reused. Exits non-zero when a build or a test fails. Results per test
# program: build-win/x86_64/test-results/*.xml.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${QUILLON_WIN_DIR:-$root/build-win}"
"$root/scripts/install-deps.sh" windows
mkdir -p "$work"

export WINEPREFIX="$work/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
wine64=/usr/lib/wine/wine64
export QUILLON_WINE64="$wine64"

# GoogleTest from Debian's sources, built once per architecture with the
# same toolchain as the tests (without GoogleMock: only the POSIX-only run
# tests use it).
gtest_for() {
    local arch="$1" prefix="$work/googletest-$1"
    if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
        cmake -S /usr/src/googletest -B "$work/googletest-build-$arch" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-w64-mingw32.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF \
            >/dev/null
        cmake --build "$work/googletest-build-$arch" -j2
        cmake --install "$work/googletest-build-$arch" >/dev/null
    fi
}

# A Windows FFmpeg for the window's end-to-end test: npm's package of a
# static build, unpacked (npm install would refuse a win32 package here).
# Without npm or the registry the test is skipped, and says why.
ffmpeg_for() {
    local package="$1" folder="$work/ffmpeg-$1"
    if [ ! -f "$folder/package/ffmpeg.exe" ] && command -v npm >/dev/null; then
        local scratch
        scratch="$(mktemp -d)"
        if (cd "$scratch" && npm pack --silent "@ffmpeg-installer/$package@4.1.0" >/dev/null); then
            rm -rf "$folder"
            mkdir -p "$folder"
            tar xzf "$scratch"/*.tgz -C "$folder"
        else
            echo "windows-stage: npm could not fetch @ffmpeg-installer/$package" >&2
        fi
        rm -rf "$scratch"
    fi
    echo "$folder/package/ffmpeg.exe"
}

# build_for ARCH [tests|product]: everything, with the tests (and
# GoogleTest) or without.
build_for() {
    local arch="$1" what="${2:-tests}" options=()
    if [ "$what" = tests ]; then
        gtest_for "$arch"
        options=(-DQUILLON_BUILD_TESTS=ON -DGTest_DIR="$work/googletest-$arch/lib/cmake/GTest"
            -DQUILLON_WIN32_TEST_FFMPEG="$(ffmpeg_for win32-x64)")
    else
        options=(-DQUILLON_BUILD_TESTS=OFF)
    fi
    cmake -S "$root" -B "$work/$arch" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-w64-mingw32.cmake" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_UI=OFF -DQUILLON_WERROR=ON \
        "${options[@]}" >/dev/null
    cmake --build "$work/$arch" -j2
}

started=$SECONDS
build_for x86_64

# The prefix: made once; the window tests need Wine's null graphics driver
# (there is no display), which must be in the registry before the
# wineserver that runs them starts. A crash prints its backtrace instead of
# waiting for a dialog that no one can see.
[ -f "$WINEPREFIX/system.reg" ] || "$wine64" wineboot --init >/dev/null 2>&1
if ! grep -q '^"Graphics"="null"' "$WINEPREFIX/user.reg" ||
    ! grep -q '^"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg"; then
    "$wine64" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
    "$wine64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >/dev/null
fi
# One wineserver for the whole run: a server started and stopped per test
# program dies now and then ("recvmsg: Connection reset by peer"). Whatever
# server is left (the one wineboot or reg started, or one of an earlier run
# that was cut short) goes first: -p cannot turn it into a persistent one.
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT

results="$work/x86_64/test-results"
rm -f "$results"/*.xml
status=0
# The encoder tests start some 2,000 processes; Wine's CreateProcessW has
# failed once in such a run (error 1359), so they get one retry.
ctest --test-dir "$work/x86_64" --output-on-failure -E '^encoder_tests$' || status=1
ctest --test-dir "$work/x86_64" --output-on-failure -R '^encoder_tests$' \
    --repeat until-pass:2 || status=1
wineserver -k 2>/dev/null || true
trap - EXIT

# Counts from the programs' own reports.
python3 - "$results" <<'PY'
import glob, sys, xml.etree.ElementTree as ET
for path in sorted(glob.glob(sys.argv[1] + "/*.xml")):
    root = ET.parse(path).getroot()
    total = int(root.get("tests")); failed = int(root.get("failures")); 
    skipped = int(root.get("skipped", 0)); disabled = int(root.get("disabled", 0))
    print(f"{path.split('/')[-1][:-4]}: {total - failed - skipped - disabled} passed, "
          f"{failed} failed, {skipped} skipped, {disabled} disabled (of {total})")
PY
echo "x86_64: built and tested in $((SECONDS - started)) s"

# i686: what ships (quillon.exe, quillon-cli.exe) is built; its tests could
# not run anyway, and building them would double the stage's time.
started=$SECONDS
build_for i686 product
echo "i686: built in $((SECONDS - started)) s (not run)"

# The downloads: both programs, stripped, and a README; FFmpeg is not
# bundled (its Windows builds are GPL, and we have not taken on the duty to
# offer their sources), the README says where to put it.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/x86_64/CMakeCache.txt")"
zip_for() {
    local arch="$1" label="$2" triple="$1-w64-mingw32"
    local folder="$work/package-$label" zip="$work/quillon-$version-$label.zip"
    rm -rf "$folder" "$zip"
    mkdir -p "$folder"
    for program in win32/quillon.exe cli/quillon-cli.exe; do
        "$triple-strip" -o "$folder/$(basename "$program")" "$work/$arch/$program"
    done
    python3 - "$root/win32/README.txt" "$folder" "$zip" "$version" "$label" <<'PY'
import os, sys, zipfile
readme, folder, zip_path, version, label = sys.argv[1:]
title = f"Quillon {version} for Windows ({'64' if label == 'win64' else '32'}-bit)"
text = open(readme, encoding="utf-8").read()
text = text.replace("Quillon @VERSION@ for Windows (@ARCH@)", title)
text = text.replace("@UNDERLINE@", "=" * len(title))
# Notepad of older Windows versions wants CR LF.
with open(os.path.join(folder, "README.txt"), "w", encoding="utf-8", newline="\r\n") as out:
    out.write(text)
with zipfile.ZipFile(zip_path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for name in ("quillon.exe", "quillon-cli.exe", "README.txt"):
        archive.write(os.path.join(folder, name), f"quillon-{version}-{label}/{name}")
PY
    echo "$(basename "$zip"): $(stat -c %s "$zip") bytes" \
        "(quillon.exe $(stat -c %s "$folder/quillon.exe")," \
        "quillon-cli.exe $(stat -c %s "$folder/quillon-cli.exe"))"
}
zip_for x86_64 win64
zip_for i686 win32
exit "$status"
