#!/usr/bin/env bash
# Installs what is missing, builds Quillon with warnings as errors and runs
# every test (headless: Qt's offscreen platform).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DQUILLON_WERROR=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${QUILLON_BUILD_DIR:-$root/build}" --output-on-failure -j "$(nproc)"
