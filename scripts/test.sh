#!/usr/bin/env bash
# Installs what is missing, builds Quillon, its tests and benchmarks in
# build-test/ (or $QUILLON_TEST_DIR) and runs every test once there,
# headless (Qt's offscreen platform). The tree is built to find faults, not
# to be fast: warnings are errors, assertions are on, and AddressSanitizer
# and UndefinedBehaviorSanitizer watch every program, the tests' own code
# included; a memory error, a leak or undefined behaviour ends the program
# that made it with an error, and so fails its test. -Og -g1 builds in a
# third of the time -O2 -g takes with the sanitizers, and its line tables
# are all a sanitizer's report needs.
# Each test program runs as one CTest test (or a few shards of it): a
# process per case would cost a sanitizer start and leak check a thousand
# times. QUILLON_TEST_EACH_CASE=ON makes each case a test, for ctest -R.
# build/ stays the plain tree of run.sh and scripts/dev/check.sh, a test per
# case.
#   test.sh [CTEST_ARGUMENT]...   e.g. -L unit, -R '^engine_tests$'
# QUILLON_TEST_TARGETS="target ..." builds only those targets (and what they
# need) before the tests: CI's first stage builds the core's test programs
# alone, the cluster stage quillon-cli alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLON_TEST_DIR:-$root/build-test}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" -DQUILLON_SANITIZE=ON -DQUILLON_WERROR=ON \
    -DQUILLON_TEST_EACH_CASE="${QUILLON_TEST_EACH_CASE:-OFF}" >/dev/null
read -r -a targets <<<"${QUILLON_TEST_TARGETS:-}"
cmake --build "$build" -j "$(nproc)" ${targets[@]:+--target "${targets[@]}"}

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=23:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
