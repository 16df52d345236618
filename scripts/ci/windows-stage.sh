#!/usr/bin/env bash
# The Windows stage: FFmpeg for Windows built from Debian's source
# (scripts/ci/windows-ffmpeg.sh), then Quillon's engine, encoder layer,
# quillon-cli, the native window (quillon.exe) and their tests built with
# Debian's mingw-w64 for x86_64 and i686 (warnings as errors) and run under
# Wine, headless (Wine's null graphics driver); then the downloads and the
# installers, and the installers tried under Wine:
#   quillon-<version>-win64.zip, quillon-<version>-win32.zip,
#   quillon-<version>-win64-setup.exe, quillon-<version>-win32-setup.exe,
#   quillon-<version>-ffmpeg-source.tar.xz
#
# 32-bit programs run only where the kernel runs 32-bit executables (Wine's
# 32-bit loader is one): where it does not, the stage says in one loud line
# that the i686 tests and the 32-bit installer were NOT run, and why, and
# goes on; it never counts them as passed.
#
# Everything lives in build-win/ (or $QUILLON_WIN_DIR): FFmpeg's sources and
# builds, the cross-built GoogleTest, the Wine prefix, the build trees, the
# downloads. Run it again after a change: what is there is reused. Exits
# non-zero when a build or a test fails. Results per test program:
# build-win/<arch>/test-results/*.xml.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="${QUILLON_WIN_DIR:-$root/build-win}"
export QUILLON_WIN_DIR="$work"
stage_started=$SECONDS
"$root/scripts/install-deps.sh" windows
mkdir -p "$work"

export WINEPREFIX="$work/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
wine64=/usr/lib/wine/wine64
export QUILLON_WINE64="$wine64"
status=0
timings=()

# ---- FFmpeg for Windows, from Debian's source
"$root/scripts/ci/windows-ffmpeg.sh" fetch
for arch in x86_64 i686; do
    started=$SECONDS
    "$root/scripts/ci/windows-ffmpeg.sh" "$arch"
    timings+=("ffmpeg $arch: $((SECONDS - started)) s")
done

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

# build_for ARCH [tests|product]: everything, with the tests (and
# GoogleTest) or without. The window's end-to-end tests use the FFmpeg that
# ships for the same architecture.
build_for() {
    local arch="$1" what="${2:-tests}" options=()
    if [ "$what" = tests ]; then
        gtest_for "$arch"
        options=(-DQUILLON_BUILD_TESTS=ON -DGTest_DIR="$work/googletest-$arch/lib/cmake/GTest"
            -DQUILLON_WIN32_TEST_FFMPEG="$work/ffmpeg-$arch/ffmpeg.exe")
    else
        options=(-DQUILLON_BUILD_TESTS=OFF)
    fi
    # -O2 as shipped; -g1's line tables are enough for the backtrace of a
    # crash under Wine, and cost little of the time full -g takes.
    cmake -S "$root" -B "$work/$arch" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-w64-mingw32.cmake" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
        -DQUILLON_BUILD_UI=OFF -DQUILLON_WERROR=ON "${options[@]}" >/dev/null
    cmake --build "$work/$arch" -j2
}

# The prefix: made once; the window tests need Wine's null graphics driver
# (there is no display), which must be in the registry before the
# wineserver that runs them starts. A crash prints its backtrace instead of
# waiting for a dialog that no one can see.
prepare_prefix() {
    [ -f "$WINEPREFIX/system.reg" ] || "$wine64" wineboot --init >/dev/null 2>&1
    if ! grep -q '^"Graphics"="null"' "$WINEPREFIX/user.reg" ||
        ! grep -q '^"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg"; then
        "$wine64" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
        "$wine64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
            >/dev/null
    fi
}
# One wineserver for the whole run: a server started and stopped per test
# program dies now and then ("recvmsg: Connection reset by peer"). Whatever
# server is left (the one wineboot or reg started, or one of an earlier run
# that was cut short) goes first: -p cannot turn it into a persistent one.
start_wineserver() {
    wineserver -k 2>/dev/null || true
    wineserver -w
    wineserver -p
}
stop_wineserver() { wineserver -k 2>/dev/null || true; }

# run_tests ARCH: every test program of the build tree, each result file
# checked: a program that wrote none, or one that counts no test, failed.
run_tests() {
    local arch="$1" results="$work/$1/test-results"
    rm -f "$results"/*.xml
    # The programs mostly wait on Wine (its process starts, the window's
    # message loop), so as many at a time as there are cores. The encoder
    # tests run on their own after them: they start some 2,000 processes, and
    # Wine's CreateProcessW has failed once in such a run (error 1359), so
    # they get one retry.
    ctest --test-dir "$work/$arch" --output-on-failure -j "$(nproc)" -E '^encoder_tests$' ||
        status=1
    ctest --test-dir "$work/$arch" --output-on-failure -R '^encoder_tests$' \
        --repeat until-pass:2 || status=1
    # The programs CTest knows (not the clips' script): each must have its report.
    local programs
    programs="$(ctest --test-dir "$work/$arch" -N | sed -n 's/^ *Test *#[0-9]*: \([a-z0-9_]*_tests\)$/\1/p')"
    python3 - "$results" "$arch" $programs <<'PY' || status=1
import os, sys, xml.etree.ElementTree as ET
results, arch, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
bad = not programs
for program in programs:
    path = os.path.join(results, program + ".xml")
    if not os.path.exists(path):
        print(f"{arch} {program}: NO RESULT FILE ({path}): it did not run to its end")
        bad = True
        continue
    root = ET.parse(path).getroot()
    total = int(root.get("tests")); failed = int(root.get("failures"))
    skipped = int(root.get("skipped", 0)); disabled = int(root.get("disabled", 0))
    print(f"{arch} {program}: {total - failed - skipped - disabled} passed, {failed} failed, "
          f"{skipped} skipped, {disabled} disabled (of {total})")
    if total == 0:
        print(f"{arch} {program}: counts no test")
        bad = True
sys.exit(1 if bad else 0)
PY
}

# ---- x86_64: build, tests
started=$SECONDS
build_for x86_64
prepare_prefix
start_wineserver
trap stop_wineserver EXIT
run_tests x86_64
timings+=("x86_64 build and tests: $((SECONDS - started)) s")

# ---- i686: a 32-bit Windows program starts only through Wine's 32-bit
# loader, an i386 Linux program, which a kernel without 32-bit support
# refuses (and wine64 may exit 0 when it cannot hand a program on).
runs_32bit=1
why_not=""
if [ ! -x /usr/lib/wine/wine ]; then
    runs_32bit=0
    why_not="wine32 is not installed (/usr/lib/wine/wine)"
elif ! loader="$(/usr/lib/wine/wine --version 2>&1)"; then
    runs_32bit=0
    why_not="this machine's kernel does not run 32-bit programs (/usr/lib/wine/wine: ${loader##*: })"
fi
started=$SECONDS
if [ "$runs_32bit" -eq 1 ]; then
    build_for i686
    # The proof: a program of the i686 build itself says its version.
    version_text="$("$wine64" "$work/i686/cli/quillon-cli.exe" --version 2>&1 || true)"
    if [[ "$version_text" != *[0-9].[0-9]* ]]; then
        runs_32bit=0
        why_not="Wine did not run the i686 quillon-cli.exe (it said: ${version_text:-nothing})"
    else
        run_tests i686
        timings+=("i686 build and tests: $((SECONDS - started)) s")
    fi
fi
if [ "$runs_32bit" -eq 0 ]; then
    build_for i686 product
    timings+=("i686 build (product only): $((SECONDS - started)) s")
    echo "!!!!! i686 TESTS NOT RUN: $why_not; the i686 programs were built, not tested !!!!!"
fi

# ---- the downloads and the installers
started=$SECONDS
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/x86_64/CMakeCache.txt")"
"$root/scripts/ci/windows-package.sh" "$version"
timings+=("packages: $((SECONDS - started)) s")

# ---- the installers under Wine: install, check, convert, uninstall
started=$SECONDS
"$root/scripts/ci/windows-installer-test.sh" "$work/quillon-$version-win64-setup.exe" x86_64 ||
    status=1
if [ "$runs_32bit" -eq 1 ]; then
    "$root/scripts/ci/windows-installer-test.sh" "$work/quillon-$version-win32-setup.exe" i686 ||
        status=1
else
    echo "!!!!! 32-BIT INSTALLER NOT TRIED: $why_not !!!!!"
fi
timings+=("installers tried: $((SECONDS - started)) s")
stop_wineserver
trap - EXIT

printf '%s\n' "${timings[@]}" "windows stage: $((SECONDS - stage_started)) s," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
