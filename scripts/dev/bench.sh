#!/usr/bin/env bash
# Installs what is missing, builds an optimised tree in build-release/ and runs
# the benchmarks: the cost of reading a job's encoder text, how fast a flood
# of encoder text is taken on the event loop, and a batch
# converted by the real window (offscreen) against the same FFmpeg commands
# run by a shell loop and by xargs -P N, timed from the user's click, and
# quillon-cli --watch (the time from a file's close to its encoder's start, a
# tree of 10,000 folders, a burst of 1,000 files). Arguments go to the batch
# benchmark (--clips N, --runs N, --simultaneous 1,2,4, --longest-runs N,
# --threads-experiment). On a machine with other work, give it two cores of
# its own: taskset -c A,B scripts/dev/bench.sh (the build then uses those two
# as well).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-release"
"$root/scripts/install-deps.sh"
QUILLON_BUILD_DIR="$build" "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release
"$build/bench/bench_encoder_text"
QT_QPA_PLATFORM=offscreen "$build/bench/text_drain/bench_text_drain"
QT_QPA_PLATFORM=offscreen "$build/bench/batch/bench_batch" "$@"
python3 "$root/bench/watch/bench_watch.py" --cli "$build/cli/quillon-cli"
