#!/usr/bin/env python3
"""The sysop's status line under real doors in a local session (80 x 25
pseudo-terminal read back through pyte): the STANDARD line on rows 24 and
25 under the door's own screens, F9 for its help page, F10 to remove it,
and Alt-H to end the session with a hang-up (exit status 2).  Runs under
the example hello-door (looked for next to the quilmoot binary) and under
quilmoot itself.
Run as: test_statusline.py <quilmoot binary> <source dir>."""

from harness import Checks, Door, arguments, hello_door

F9 = "\x1b[20~"
F10 = "\x1b[21~"
ALT_H = "\x1bh"


def row_becomes(door, n, predicate, timeout=3.0):
    """Waits until screen row n (1-based) satisfies predicate."""
    return door.until(lambda d: predicate(d.screen.display[n - 1]), timeout)


def check_status_line(checks, door, name, door_text, still_shown):
    """The line as the door's screen shows it, then F9, F10 and Alt-H."""
    row = lambda n: door.screen.display[n - 1]
    checks.check(row_becomes(door, 24, lambda r: r[69:75] == "[Node:" and r[77] == "]"),
                 "%s: row 24 shows the node at column 70: %r" % (name, row(24)))
    checks.check(row(24).startswith(door_text),
                 "%s: row 24 names the caller: %r" % (name, row(24)))
    checks.check(row(25).startswith("Security:") and row(25)[69:78] == "[F9]=Help",
                 "%s: row 25 shows security and the help key: %r" % (name, row(25)))
    checks.check("mins" in row(25)[23:33], "%s: row 25 shows the time left: %r" % (name, row(25)))

    door.send(F9)
    checks.check(row_becomes(door, 24, lambda r: r.startswith("  Alt: [C]hat [H]angup")),
                 "%s: F9 shows the help page: %r" % (name, row(24)))
    door.send(F10)
    checks.check(row_becomes(door, 24, lambda r: r.strip() == "") and row(25).strip() == "",
                 "%s: F10 removes the status line: %r / %r" % (name, row(24), row(25)))
    checks.check(still_shown in door.screen_text(), "%s: the door's text is still shown" % name)

    door.send(ALT_H)
    checks.check(door.exit_status(5) == 2, "%s: Alt-H ends the session with exit status 2" % name)


binary, source = arguments()
checks = Checks("status line")

hello = hello_door(binary, source)
try:
    hello.start(["-local"])
    checks.see(hello, "Press any key")
    checks.check("Hello," in hello.screen_text(), "hello-door: its own text is above the line")
    check_status_line(checks, hello, "hello-door", "Sysop of ", "Press any key")
finally:
    hello.close()

door = Door(binary, source)
try:
    door.start(["-local"])
    checks.see(door, "Your name? ")
    door.send("jOHN smith\r")
    if checks.see(door, "Many hands, one tale", timeout=3, what="quilmoot: the title screen"):
        door.send(" ")
    if checks.see(door, "QuilMoot Documentation", timeout=3,
                  what="quilmoot: a new player is shown the documentation"):
        door.send("Q")
    checks.see(door, "Would you like to join in on the fun?", timeout=4)
    check_status_line(checks, door, "quilmoot", "John Smith of ", "Would you like to join")
finally:
    door.close()
checks.finish()
