#!/usr/bin/env bash
# Builds Quillon and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ (or $QUILLON_SANITIZE_DIR) and
# runs every test there, end-to-end ones included, on Qt's offscreen
# platform. Any finding (a memory error, a leak, undefined behaviour) ends the
# program that made it with an error, and so fails its test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLON_SANITIZE_DIR:-$root/build-sanitize}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLON_SANITIZE=ON -DQUILLON_WERROR=ON -DQUILLON_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=23:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure -j2
