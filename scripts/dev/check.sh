#!/usr/bin/env bash
# The developer's quick loop: builds what changed in build/ (the plain tree
# of run.sh, warnings as errors; no sanitizers, unlike scripts/test.sh's
# build-test/) and runs the core's tests (the ctest label
# "unit": the engine's and the window model's tables, and whole runs against
# the fake encoder), in a minute or two.
#   check.sh              the core's tests
#   check.sh LABEL ...    the tests of those labels instead: unit, encoder,
#                         cli, ui, e2e, desktop, cluster (the Windows build's
#                         tests carry wine: scripts/ci/windows-stage.sh)
# Installs nothing: test.sh does that the first time.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${QUILLON_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DQUILLON_WERROR=ON
fi
cmake --build "$build" -j "$(nproc)"
labels=("$@")
[ ${#labels[@]} -gt 0 ] || labels=(unit)
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -L "^($(IFS='|'; echo "${labels[*]}"))\$"
