#!/usr/bin/env python3
"""The sysop's status line under a real door (the example hello-door in a
local session, 80 x 25 pseudo-terminal read back through pyte): the
STANDARD line on rows 24 and 25, F9 for its help page, F10 to remove it,
and Alt-H to end the session with a hang-up (exit status 2).
Run as: test_statusline.py <quilmoot binary> <source dir>; the example
door is looked for next to the quilmoot binary."""
import os

from harness import Checks, Door, arguments

F9 = "\x1b[20~"
F10 = "\x1b[21~"
ALT_H = "\x1bh"

binary, source = arguments()
hello = os.path.join(os.path.dirname(os.path.abspath(binary)), "hello-door")
checks = Checks("status line")
door = Door(hello, source, program_name="hello-door")


def row(n):
    """Screen row n (1-based) as text, 80 columns."""
    return door.screen.display[n - 1]


def row_becomes(n, predicate, timeout=3.0):
    """Waits until row n satisfies predicate; False when it never does."""
    for _ in range(int(timeout / 0.1)):
        if predicate(row(n)):
            return True
        door.settle(0.1)
    return predicate(row(n))


try:
    door.start(["-local"])
    checks.see(door, "Press any key")
    checks.check(row_becomes(24, lambda r: r[69:75] == "[Node:" and r[76:78] == "1]"),
                 "row 24 shows the node at column 70: %r" % row(24))
    checks.check(row(25).startswith("Security:") and row(25)[69:78] == "[F9]=Help",
                 "row 25 shows security and the help key: %r" % row(25))
    checks.check("mins" in row(25)[23:33], "row 25 shows the time left: %r" % row(25))
    checks.check("Hello," in door.screen_text(), "the door's own text is above the line")

    door.send(F9)
    checks.check(row_becomes(24, lambda r: r.startswith("  Alt: [C]hat [H]angup")),
                 "F9 shows the help page: %r" % row(24))
    door.send(F10)
    checks.check(row_becomes(24, lambda r: r.strip() == "") and row(25).strip() == "",
                 "F10 removes the status line: %r / %r" % (row(24), row(25)))
    checks.check("Press any key" in door.screen_text(), "the door's text is still shown")

    door.send(ALT_H)
    checks.check(door.exit_status(5) == 2, "Alt-H ends the session with exit status 2")
finally:
    door.close()
checks.finish()
