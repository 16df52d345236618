#!/usr/bin/env bash
# Installs what is missing, builds Quillon and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# Files and folders named here are listed at start, as with the program itself.
exec "${QUILLON_BUILD_DIR:-$root/build}/app/quillon" "$@"
