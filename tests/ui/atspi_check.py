#!/usr/bin/env python3
"""Quillon as a screen reader sees it, through AT-SPI (see atspi.sh).

Starts the window of atspi_main.cpp, then, as assistive technology would:
finds the application "Quillon" on the desktop, its Add Video and Convert
buttons by their accessible names, and the list's rows with each video's
state in its text; presses Convert through the button's action and hears
the batch panel tell the run's progress and its end
(object:property-change:accessible-name). Exits 0 when all of that holds,
1 with a message saying what did not.

    atspi_check.py PROGRAM
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

# Generous: a loaded machine starts Qt, the bus and the registry slowly.
FIND_SECONDS = 30
RUN_SECONDS = 60


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, seconds, probe):
    """Returns probe()'s first true answer, asking until seconds have passed."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            answer = probe()
        except Exception:  # the tree changes under the probe while it starts
            answer = None
        if answer:
            return answer
        if time.monotonic() > deadline:
            fail("%s within %d s" % (what, seconds))
        time.sleep(0.1)


def find(root, role, name):
    return pyatspi.findDescendant(
        root, lambda node: node is not None and node.getRoleName() == role and node.name == name
    )


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "Quillon":
            return app
    return None


def row_texts(table):
    """The name of each row's first cell: "file, State[, reason]"."""
    cells = table.queryTable()
    return [cells.getAccessibleAt(row, 0).name for row in range(cells.nRows)]


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as home:
        # The window's settings and kept list: never the user's.
        env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_STATE_HOME=home, XDG_DATA_HOME=home)
        window = subprocess.Popen([program], stdin=subprocess.PIPE, env=env)
        try:
            check(window)
        finally:
            window.stdin.close()
            try:
                window.wait(timeout=20)
            except subprocess.TimeoutExpired:
                window.kill()
                fail("the window did not end when told")
    print("ok: the names, the rows and the batch panel's changes reach AT-SPI")


def check(window):
    app = wait_for("the application \"Quillon\" on the AT-SPI desktop", FIND_SECONDS, application)
    convert = wait_for("a push button named \"Convert\"", FIND_SECONDS,
                       lambda: find(app, "push button", "Convert"))
    wait_for("a push button named \"Add Video\"", FIND_SECONDS,
             lambda: find(app, "push button", "Add Video"))
    if not convert.getState().contains(pyatspi.STATE_ENABLED):
        fail("Convert is not enabled with videos in the list")
    if convert.description != "Converts the waiting videos into a folder you choose":
        fail("Convert's description: %r" % convert.description)
    table = wait_for("the list named \"Videos\"", FIND_SECONDS, lambda: find(app, "table", "Videos"))
    rows = wait_for("two rows in the list", FIND_SECONDS,
                    lambda: (lambda texts: texts if len(texts) == 2 else None)(row_texts(table)))
    if rows != ["one.avi, Waiting", "two.avi, Waiting"]:
        fail("the rows read %r" % rows)

    heard = []
    outcome = {}
    loop = GLib.MainLoop()

    def on_name(event):
        name = event.source.name if event.source is not None else ""
        if not name.startswith("Batch"):
            return
        heard.append(name)
        if "converted" in name:
            loop.quit()

    def press():
        actions = convert.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        if "Press" not in names:
            outcome["error"] = "Convert has no Press action, only %r" % names
            loop.quit()
        else:
            actions.doAction(names.index("Press"))
        return False

    def give_up():
        outcome["error"] = "no end of the run heard within %d s; heard %r" % (RUN_SECONDS, heard)
        loop.quit()
        return False

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    GLib.idle_add(press)
    GLib.timeout_add_seconds(RUN_SECONDS, give_up)
    loop.run()
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")

    if "error" in outcome:
        fail(outcome["error"])
    print("heard: %r" % heard, file=sys.stderr)
    if not any(name.startswith("Batch: 1 of 2") for name in heard):
        fail("the run's progress was never heard: %r" % heard)
    if not heard[-1].startswith("Batch: 2 converted"):
        fail("the run's end was not the last thing heard: %r" % heard)
    rows = wait_for("both rows converted", FIND_SECONDS,
                    lambda: (lambda texts: texts if all("Converted" in t for t in texts) else None)(
                        row_texts(table)))
    if rows != ["one.avi, Converted", "two.avi, Converted"]:
        fail("after the run the rows read %r" % rows)


if __name__ == "__main__":
    main()
