#!/bin/sh
# Runs a test program on a virtual X display (Xvfb) with openbox, the window
# manager the window is tried under, as a user's desktop shows it:
#   with_openbox.sh PROGRAM [ARGUMENT ...]
# Skipped (77) where Xvfb or openbox is missing, or a tool the test names in
# QUILLON_NEEDS (a space-separated list) is.
command -v xvfb-run >/dev/null 2>&1 || exit 77
command -v openbox >/dev/null 2>&1 || exit 77
for tool in $QUILLON_NEEDS; do
    command -v "$tool" >/dev/null 2>&1 || exit 77
done
QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    openbox &
    manager=$!
    sleep 1
    "$@"
    status=$?
    kill "$manager" 2>/dev/null
    exit "$status"' with_openbox "$@"
