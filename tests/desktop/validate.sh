#!/bin/sh
# Checks the desktop entry and the AppStream metainfo with the desktop's own
# validators. Exits 77 (skipped) when a validator is not installed.
set -eu
desktop_entry=$1
metainfo=$2
for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed (Debian: desktop-file-utils, appstream)"
        exit 77
    fi
done
# desktop-file-validate exits 0 on hints too: any error or warning line fails.
report=$(desktop-file-validate "$desktop_entry" 2>&1) || { echo "$report"; exit 1; }
if [ -n "$report" ] && echo "$report" | grep -Eq 'error:|warning:'; then
    echo "$report"
    exit 1
fi
appstreamcli validate --no-net --pedantic "$metainfo"
