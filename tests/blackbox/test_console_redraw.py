#!/usr/bin/env python3
"""The sysop's console is drawn again from scratch: Ctrl-L wipes what does
not belong to the door's screen (and is not a key for the door), a
terminal made smaller than 80 x 25 gets a one-line notice, and making it
large enough again brings the whole screen back.  Runs the example
hello-door (next to the quilmoot binary) in a local session.
Run as: test_console_redraw.py <quilmoot binary> <source dir>."""
import fcntl
import struct
import termios

from harness import COLUMNS, ROWS, Checks, arguments, hello_door

CTRL_L = "\x0c"


def resize(door, rows, columns):
    """Gives the door's terminal a new size; the kernel tells it by SIGWINCH."""
    door.screen.resize(rows, columns)
    fcntl.ioctl(door.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def becomes(door, predicate, timeout=3.0):
    """Waits until the screen's text satisfies predicate."""
    return door.until(lambda d: predicate(d.screen_text()), timeout)


binary, source = arguments()
checks = Checks("console redraw")
door = hello_door(binary, source)
try:
    door.start(["-local"])
    checks.see(door, "Press any key")

    # Text the door never drew, as a terminal shows after its window was
    # resized or another program wrote to it.
    door.stream.feed(b"\x1b[12;30HSTALE TEXT\x1b[25;40HMORE STALE")
    door.send(CTRL_L)
    checks.check(becomes(door, lambda s: "STALE" not in s and "Press any key" in s),
                 "Ctrl-L draws the door's screen again:\n%s" % door.screen_text())
    checks.check(door.exit_status(0.3) is None, "Ctrl-L is not a key for the door")

    resize(door, 20, 60)
    notice = "The console is 60 x 20; the door needs at least 80 x 25."
    checks.check(becomes(door, lambda s: notice in s),
                 "a console of 60 x 20 gets the notice:\n%s" % door.screen_text())
    checks.check("Press any key" not in door.screen_text() and
                 len([line for line in door.screen.display if line.strip()]) == 1,
                 "the notice is the only line shown")

    door.stream.feed(b"\x1b[3;3HSTALE TEXT")
    resize(door, ROWS, COLUMNS)
    checks.check(becomes(door, lambda s: "Press any key" in s and "STALE" not in s and
                         notice not in s),
                 "back at 80 x 25 the whole screen returns:\n%s" % door.screen_text())
    checks.check(door.screen.display[23][69:75] == "[Node:",
                 "the status line is back on row 24: %r" % door.screen.display[23])

    door.send(" ")
    checks.check(door.exit_status(5) is not None, "the door still takes its key and ends")
finally:
    door.close()
checks.finish()
