#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ (or $QUILLON_FUZZ_DIR), runs every
# saved regression input once, then fuzzes each target for a while.
#   fuzz.sh [SECONDS_PER_TARGET]   default: 60 s shared among the targets
# Each target starts from a copy of its seeds in build-fuzz/corpus/<name>/
# (what earlier runs found stays there; the repository's corpus is never
# written). Fails on a crash, a leak, an input that runs over 10 s, one that
# takes over 2 GB, or a sanitizer finding; the input that did it is saved in
# build-fuzz/artifacts/<name>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${QUILLON_FUZZ_DIR:-$root/build-fuzz}"

"$root/scripts/install-deps.sh" fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLON_FUZZ=ON -DQUILLON_BUILD_UI=OFF -DQUILLON_BUILD_TESTS=OFF \
    -DQUILLON_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2

# name <tab> program, one line a target, as fuzz/CMakeLists.txt lists them.
mapfile -t fuzzers < "$build/fuzz/fuzzers.txt"
if [ ${#fuzzers[@]} -eq 0 ]; then
    echo "fuzz: no targets in $build/fuzz/fuzzers.txt" >&2
    exit 1
fi
seconds="${1:-$(( (60 + ${#fuzzers[@]} - 1) / ${#fuzzers[@]} ))}"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
limits=(-timeout=10 -rss_limit_mb=2048)

mkdir -p "$build/logs"
failed=()
for line in "${fuzzers[@]}"; do
    name="${line%%$'\t'*}"
    program="${line#*$'\t'}"
    artifacts="$build/artifacts/$name"
    mkdir -p "$artifacts"

    # Inputs that once failed, each run once: they must pass now.
    regressions="$root/fuzz/regressions/$name"
    if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
        log="$build/logs/$name-regressions.log"
        if "$program" "${limits[@]}" -artifact_prefix="$artifacts/" "$regressions"/* \
            >"$log" 2>&1; then
            echo "fuzz: $name: $(ls "$regressions" | wc -l) regression inputs pass"
        else
            echo "fuzz: $name: a regression input fails again ($log):"
            tail -n 80 "$log"
            failed+=("$name (regressions)")
        fi
    fi

    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    if [ -d "$root/fuzz/corpus/$name" ]; then
        cp -R "$root/fuzz/corpus/$name/." "$corpus/"
    fi
    log="$build/logs/$name.log"
    echo "fuzz: $name for $seconds s (log: $log)"
    if "$program" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1; then
        grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|Done )' "$log" || true
    else
        echo "fuzz: $name FAILED; the input is kept in $artifacts/:"
        tail -n 80 "$log"
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: failed: ${failed[*]}"
    exit 1
fi
echo "fuzz: ${#fuzzers[@]} targets, ${seconds} s each, nothing found"
