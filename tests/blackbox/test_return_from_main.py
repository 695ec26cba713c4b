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

from harness import Checks, tmux_server, wait_until

tmux = tmux_server("jambkit-return")


def main():
    checks = Checks("returning from main without wk_exit")
    if shutil.which("tmux") is None:
        print("SKIP: tmux is not installed")
        return
    door = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "tests", "c_return_from_main")
    work = tempfile.mkdtemp(prefix="jambkit-test-return-")
    sockets = os.path.join(work, "sockets")  # node sockets of its own
    os.mkdir(sockets, 0o700)

    def read(name):
        with open(os.path.join(work, name), "rb") as f:
            return f.read()

    def screen():
        return tmux("capture-pane", "-t", "door", "-p").stdout

    try:
        checks.check(os.path.exists(door), "the program is built: %s" % door)
        # The short DOOR.SYS of a local session (port 0, speed 0), 60 minutes.
        with open(os.path.join(work, "DOOR.SYS"), "wb") as f:
            f.write(b"ANN WRITER\r\n0\r\n0\r\n60\r\nG\r\n")
        tmux("new-session", "-d", "-s", "door", "-x", "80", "-y", "25",
             "cd %s && stty -a > stty-before.txt; LANG=C.UTF-8 LC_ALL= JAMBKIT_CONSOLE=off "
             "XDG_RUNTIME_DIR=%s %s . > /dev/tty 2> errors.txt; echo $? > status; "
             "stty -a > stty-after.txt; sleep 30" % (work, sockets, door))
        if not checks.check(wait_until(lambda: "return from main" in screen(), 10),
                            "the door starts:\n" + screen()):
            return
        tmux("send-keys", "-t", "door", "x")
        after = os.path.join(work, "stty-after.txt")
        if not checks.check(wait_until(lambda: os.path.exists(after) and os.path.getsize(after) > 0,
                                       10), "a key ends it:\n" + screen()):
            return
        errors = read("errors.txt")
        checks.check(read("status").strip() == b"0", "status 0 (%r, %r)" % (read("status"), errors))
        checks.check(b"terminate called" not in errors, "no abort (%r)" % errors)
        checks.check(os.path.exists(os.path.join(work, "before_exit_hook.ran")),
                     "before_exit_hook ran")
        lines = read("DOOR.SYS").split(b"\r\n")
        checks.check(len(lines) > 3 and lines[3] == b"55",
                     "DOOR.SYS written back with 55 minutes left (%r)" % lines)
        checks.check(read("stty-before.txt") == read("stty-after.txt"),
                     "the terminal's modes are as they were")
        checks.check("ANN WRITER" not in screen(), "no status line left:\n" + screen())
    finally:
        tmux("kill-server")
        shutil.rmtree(work, ignore_errors=True)
        checks.finish()


if __name__ == "__main__":
    main()
