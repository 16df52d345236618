#!/bin/sh
# The window as a screen reader sees it through AT-SPI: Xvfb for the X
# platform, a private session bus (dbus-run-session) on which the
# accessibility bus starts, and atspi_check.py as the listener.
# Skipped (77) where Xvfb, dbus-run-session, the AT-SPI bus launcher or
# pyatspi is missing (Debian: xvfb, dbus-daemon, at-spi2-core,
# python3-pyatspi; scripts/install-deps.sh).
program="$1"
check="$2"
command -v xvfb-run >/dev/null 2>&1 || { echo "no xvfb-run" >&2; exit 77; }
command -v dbus-run-session >/dev/null 2>&1 || { echo "no dbus-run-session" >&2; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "no at-spi-bus-launcher" >&2; exit 77; }
# Debian's pyatspi belongs to Debian's python, which another python first
# on the PATH (pyenv) does not see.
python=""
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import pyatspi' >/dev/null 2>&1; then
        python="$candidate"
        break
    fi
done
[ -n "$python" ] || { echo "no python3 with pyatspi" >&2; exit 77; }
# Qt talks to AT-SPI whether or not a screen reader said it runs.
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_STYLE_OVERRIDE=Fusion
# No user's settings (the AT-SPI bus launcher reads them) and no user's bus.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export GSETTINGS_BACKEND=memory
exec xvfb-run -a -s "-screen 0 1024x768x24" \
    dbus-run-session -- "$python" "$check" "$program"
