#!/usr/bin/env bash
# Runs a Windows test program under wine64 for CTest. Its output goes through
# a file: a console host that Wine leaves behind would otherwise hold CTest's
# pipe open after the program has ended. Uses the wineserver of WINEPREFIX
# that the Windows stage keeps running.
set -uo pipefail
wine64="${QUILLON_WINE64:-/usr/lib/wine/wine64}"
command -v "$wine64" >/dev/null || wine64=wine64
log="$(mktemp)"
"$wine64" "$@" >"$log" 2>&1 </dev/null
status=$?
cat "$log"
rm -f "$log"
exit "$status"
