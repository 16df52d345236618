#!/bin/sh
# Runs end_box_focus (its program) on a virtual X display with openbox, the
# window manager a new user found the end box taking the focus under.
# Skipped (77) where Xvfb, openbox or xprop is missing.
program="$1"
command -v xvfb-run >/dev/null 2>&1 || exit 77
command -v openbox >/dev/null 2>&1 || exit 77
command -v xprop >/dev/null 2>&1 || exit 77
QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    openbox &
    manager=$!
    sleep 1
    "$1"
    status=$?
    kill "$manager" 2>/dev/null
    exit "$status"' end_box_focus "$program"
