#!/bin/sh
# Runs the as-seen tests (their program) on a virtual X display with
# openbox, as a user's desktop shows the window. The pictures go to the
# folder given second. Skipped (77) where Xvfb or openbox is missing.
program="$1"
export QUILLON_AS_SEEN_DIR="$2"
command -v xvfb-run >/dev/null 2>&1 || exit 77
command -v openbox >/dev/null 2>&1 || exit 77
QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    openbox &
    manager=$!
    sleep 1
    "$1"
    status=$?
    kill "$manager" 2>/dev/null
    exit "$status"' as_seen "$program"
