#!/usr/bin/env python3
"""A door that returns from main without calling wk_exit, on a real terminal
(tmux, 80 x 25) with a local DOOR.SYS: it ends with status 0, no abort, its
before_exit_hook run, the drop file written back, the screen cleared of the
status line and the terminal's modes as they were.  Run as:
test_return_from_main.py <quilmoot binary> <source dir>; the program is
build/tests/c_return_from_main.  Skips (a note, exit 0) without tmux."""
import os
import shutil
import sys
import tempfile
import time

from harness import tmux_server, wait_until

SKIP = 0
tmux = tmux_server("jambkit-return")


def main():
    if shutil.which("tmux") is None:
        print("SKIP: tmux is not installed")
        return SKIP
    door = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "tests", "c_return_from_main")
    if not os.path.exists(door):
        print("FAIL: no", door)
        return 1
    work = tempfile.mkdtemp(prefix="jambkit-test-return-")
    failures = []
    try:
        # The short DOOR.SYS of a local session (port 0, speed 0), 60 minutes.
        with open(os.path.join(work, "DOOR.SYS"), "wb") as f:
            f.write(b"ANN WRITER\r\n0\r\n0\r\n60\r\nG\r\n")
        tmux("new-session", "-d", "-s", "door", "-x", "80", "-y", "25",
             "cd %s && stty -a > stty-before.txt; LANG=C.UTF-8 LC_ALL= JAMBKIT_CONSOLE=off %s . "
             "> /dev/tty 2> errors.txt; echo $? > status; stty -a > stty-after.txt; sleep 30"
             % (work, door))

        def screen():
            return tmux("capture-pane", "-t", "door", "-p").stdout

        if not wait_until(lambda: "return from main" in screen(), 10):
            failures.append("the door's text never appeared:\n" + screen())
        else:
            tmux("send-keys", "-t", "door", "x")
            after = os.path.join(work, "stty-after.txt")
            if not wait_until(lambda: os.path.exists(after) and os.path.getsize(after) > 0, 10):
                failures.append("the door did not end:\n" + screen())
            else:
                def read(name):
                    with open(os.path.join(work, name), "rb") as f:
                        return f.read()
                status = read("status").strip()
                if status != b"0":
                    failures.append("the door ended with status %s: %r" % (status, read("errors.txt")))
                if b"terminate called" in read("errors.txt"):
                    failures.append("the door aborted: %r" % read("errors.txt"))
                if not os.path.exists(os.path.join(work, "before_exit_hook.ran")):
                    failures.append("before_exit_hook did not run")
                lines = read("DOOR.SYS").split(b"\r\n")
                if len(lines) < 4 or lines[3] != b"55":
                    failures.append("DOOR.SYS not written back with 55 minutes: %r" % lines)
                if read("stty-before.txt") != read("stty-after.txt"):
                    failures.append("terminal modes changed:\n%s\n%s"
                                    % (read("stty-before.txt"), read("stty-after.txt")))
                if "ANN WRITER" in screen():
                    failures.append("the status line is left on the screen:\n" + screen())
    finally:
        tmux("kill-server")
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
