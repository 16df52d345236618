#!/usr/bin/env bash
# The Windows stage: Quillon's engine, encoder layer and their tests built
# with Debian's mingw-w64 for x86_64 (warnings as errors) and run under
# wine64, then the i686 build (build only: 32-bit programs cannot run on the
# build machines, and wine64 exits 0 when it refuses one).
#
# Everything lives in build-win/ (or $QUILLON_WIN_DIR): the cross-built
# GoogleTest, the Wine prefix and both build trees. Run it again after a
# change: what is there is reused. Exits non-zero when a build or a test
# fails. Results per test program: build-win/x86_64/test-results/*.xml.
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
# same toolchain as the tests.
gtest_for() {
    local arch="$1" prefix="$work/googletest-$1"
    if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
        cmake -S /usr/src/googletest -B "$work/googletest-build-$arch" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-w64-mingw32.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
        cmake --build "$work/googletest-build-$arch" -j2
        cmake --install "$work/googletest-build-$arch" >/dev/null
    fi
}

# build_for ARCH [tests|product]: the engine and the encoder layer, with the
# tests (and GoogleTest) or without.
build_for() {
    local arch="$1" what="${2:-tests}" options=()
    if [ "$what" = tests ]; then
        gtest_for "$arch"
        options=(-DQUILLON_BUILD_TESTS=ON -DGTest_DIR="$work/googletest-$arch/lib/cmake/GTest")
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

# One wineserver for the whole run: a server started and stopped per test
# program dies now and then ("recvmsg: Connection reset by peer").
[ -f "$WINEPREFIX/system.reg" ] || "$wine64" wineboot --init >/dev/null 2>&1
# Whatever server is left (the one wineboot started, or one of an earlier run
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

# i686: what ships (the engine and the encoder layer) is built; its tests
# could not run anyway, and building them would double the stage's time.
started=$SECONDS
build_for i686 product
echo "i686: engine and encoder layer built in $((SECONDS - started)) s (not run)"
exit "$status"
