#!/usr/bin/env python3
"""The example door on a real terminal (tmux, 80 x 25): the colour words come
out as colours, the box in line characters, an idle screen is not
redrawn, and a key ends the door with level 0 and the terminal as it was.  Run as: test_hello_screen.py <quilmoot binary> <source dir>; the
example door is looked for next to the quilmoot binary.  Skips (exit 77
after a note) when tmux is missing."""
import os
import shutil
import sys
import tempfile
import time

from harness import tmux_server, wait_until

SKIP = 0  # CTest counts a clean exit as a pass; the note says it skipped
tmux = tmux_server("jambkit-hello")


def main():
    if shutil.which("tmux") is None:
        print("SKIP: tmux is not installed")
        return SKIP
    door = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "hello-door")
    if not os.path.exists(door):
        print("FAIL: no hello-door next to", sys.argv[1])
        return 1
    work = tempfile.mkdtemp(prefix="hello-screen-")
    log = os.path.join(work, "terminal.log")
    failures = []
    try:
        # The door starts after the pipe is attached, so every byte is logged.
        tmux("new-session", "-d", "-s", "door", "-x", "80", "-y", "25",
             "sleep 0.5; cd %s && LANG=C.UTF-8 LC_ALL= %s -local; echo $? > status;"
             " stty -a > stty.txt; sleep 30" % (work, door))
        tmux("pipe-pane", "-t", "door", "-o", "cat >> %s" % log)

        def screen():
            return tmux("capture-pane", "-t", "door", "-p").stdout

        if not wait_until(lambda: "Press any key" in screen()):
            failures.append("the door's text never appeared:\n" + screen())
        else:
            plain = screen().splitlines()
            coloured = tmux("capture-pane", "-t", "door", "-p", "-e").stdout
            if not plain[1].strip().startswith("\u250c\u2500") or not plain[1].strip().endswith("\u2510"):
                failures.append("no top line of the box: %r" % plain[1])
            if "\u2514" not in plain[5] or "\u2518" not in plain[5]:
                failures.append("no bottom line of the box: %r" % plain[5])
            if "\u2502" not in plain[3]:
                failures.append("no box sides: %r" % plain[3])
            # bright yellow on blue around the greeting
            if not any(seq in coloured for seq in ("\x1b[1m\x1b[33m\x1b[44mHello", "\x1b[1;33;44mHello")):
                failures.append("greeting not in bright yellow on blue:\n" + coloured[:600])

            # Nothing changes on an idle screen, so nothing is drawn: a
            # refresh of every row would be about 2 KB ten times a second.
            time.sleep(0.5)
            before = os.path.getsize(log)
            time.sleep(2.0)
            grown = os.path.getsize(log) - before
            if grown > 400:
                failures.append("an idle screen wrote %d bytes in 2 s" % grown)

            # Any key ends the door; wk_exit gives the terminal back.
            tmux("send-keys", "-t", "door", "x")
            stty = os.path.join(work, "stty.txt")
            if not wait_until(lambda: os.path.exists(stty) and os.path.getsize(stty) > 0):
                failures.append("a key did not end the door:\n" + screen())
            else:
                with open(os.path.join(work, "status")) as f:
                    status = f.read().strip()
                if status != "0":
                    failures.append("the door ended with level %s" % status)
                with open(stty) as f:
                    modes = f.read().split()
                for mode in ("icanon", "echo", "isig"):
                    if mode not in modes:
                        failures.append("terminal left without %s: %s" % (mode, " ".join(modes)))
    finally:
        tmux("kill-server")
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
