#!/usr/bin/env python3
"""The sysop's keys act and never reach the caller.

1. F1 (the status page that is already shown) typed at the door's own
   console in the middle of the name field leaves the field as typed, and
   at the title screen it is no key press of the caller's.
2. A remote caller on a socket, the sysop on jambkit-console: Alt-K turns
   the caller's keyboard off (the caller's keys do nothing, the sysop's
   still act), a second Alt-K turns it back on.
3. Alt-H on a standard-I/O door (a pseudo-terminal the door cannot drop)
   ends the session at once with the hang-up level; on a socket door the
   caller's end of the connection closes.
Run as: test_sysop_keys.py <quilmoot binary> <source dir>."""
import os
import select
import tempfile
import time

from console_view import ConsoleView, console_program, have_tmux
from harness import Caller, Checks, Door, arguments

HANGUP_LEVEL = 2
F1 = "\x1bOP"
ALT_H = "\x1bh"


def door32(comm_type, handle, node=1):
    lines = [str(comm_type), str(handle), "38400", "Test BBS 1.0", "1", "Ann Writer", "Ann",
             "20", "30", "1", str(node)]
    return "\r\n".join(lines) + "\r\n"


def log_in(screen_of, send, checks):
    """From the title screen to the Main Menu of a new player."""
    for text, key in (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
                      ("join in on the fun", "y"), ("Welcome,", " "),
                      ("Multinode messaging is", " "), ("Important Warning!", "Q")):
        if screen_of(text, 3):
            send(key)
    return checks.check(screen_of("Main Menu", 5), "the caller reaches the Main Menu")


def status_key_in_field(binary, source, checks):
    door = Door(binary, source)
    try:
        door.start(["-local"])
        checks.see(door, "Your name? ")
        door.send("Ann Reader\r")
        checks.see(door, "Many hands, one tale", timeout=3)
        door.send(F1)
        door.settle(0.5)
        checks.check("Many hands, one tale" in door.screen_text(),
                     "F1 at the title screen is not the caller's key press")
        door.send(" ")
        checks.see(door, "QuilMoot Documentation", timeout=3,
                   what="the caller's own key then leads on to the next screen")
        door.send("Q")
        if not log_in(door.wait_for, door.send, checks):
            return
        door.send("N")
        checks.see(door, "Enter Story Name Now", timeout=3)
        door.send("ab")
        door.send(F1)
        door.send("cd")
        checks.see(door, "abcd", timeout=2,
                   what="F1 in the title field types nothing: %r" % door.screen.display[4:6])
    finally:
        door.close()


def keyboard_off_from_console(binary, source, runtime, checks):
    door = Door(binary, source)
    caller = Caller("socket", door)
    view = ConsoleView(console_program(binary), runtime, "keys")
    try:
        with open(door.path("DOOR32.SYS"), "w", newline="") as f:
            f.write(door32(2, Caller.LINE_FD))
        door.start(["-RAW", door.dir], pass_fds={Caller.LINE_FD: caller.door_end.fileno()},
                   env={"XDG_RUNTIME_DIR": runtime, "JAMBKIT_CONSOLE": "on"})
        caller.door_end.close()
        caller.door_end = None
        if not log_in(caller.wait_for, caller.send, checks):
            return
        view.start(["1"])
        if not checks.check(view.wait_for("Main Menu"), "the console shows the Main Menu"):
            return
        view.keys("M-k")
        checks.check(view.wait_for("[Keyboard]", 3),
                     "Alt-K from the console shows [Keyboard]: %r" % view.row(24))
        second = ConsoleView(console_program(binary), runtime, "second")
        try:
            second.start(["1"])
            second.wait_for("Main Menu")
            checks.check(second.wait_for("at console 1 types (F12 takes over)", 3),
                         "a second console is told which console types: %r" % second.row(26))
        finally:
            second.close()
        caller.send("V")
        caller.settle(0.8)
        checks.check("QuilMoot Documentation" not in caller.screen_text(),
                     "with the keyboard off the caller's V does nothing")
        view.keys("M-k")
        checks.check(not _still_shows(view, "[Keyboard]"),
                     "a second Alt-K takes [Keyboard] off the status line")
        caller.send("V")
        checks.check(caller.wait_for("QuilMoot Documentation", 3),
                     "with the keyboard on again the caller's V shows the documentation")
        checks.check(door.exit_status(0.1) is None, "the session runs on")
    finally:
        view.close()
        caller.close()
        door.close()


def _still_shows(view, text, timeout=3.0):
    give_up = time.monotonic() + timeout
    while time.monotonic() < give_up:
        if text not in view.row(24):
            return False
        time.sleep(0.1)
    return True


def hangup_on_stdio(binary, source, runtime, checks):
    """A -STDIO door on the harness's pseudo-terminal: the sysop's keys come
    from the console, as under a BBS daemon."""
    door = Door(binary, source)
    view = ConsoleView(console_program(binary), runtime, "stdio")
    try:
        with open(door.path("DOOR32.SYS"), "w", newline="") as f:
            f.write(door32(2, -1))
        door.start(["-STDIO", door.dir], env={"XDG_RUNTIME_DIR": runtime, "JAMBKIT_CONSOLE": "on"})
        if not log_in(door.wait_for, door.send, checks):
            return
        view.start(["1"])
        if not checks.check(view.wait_for("Main Menu"), "the console attaches to the -STDIO door"):
            return
        pressed = time.monotonic()
        view.keys("M-h")
        status = door.exit_status(5)
        took = time.monotonic() - pressed
        checks.check(status == HANGUP_LEVEL and took < 1.5,
                     "Alt-H ends a -STDIO door at once with level 2 (status %r after %.1f s)"
                     % (status, took))
    finally:
        view.close()
        door.close()


def hangup_on_socket(binary, source, checks):
    door = Door(binary, source)
    caller = Caller("socket", door)
    try:
        with open(door.path("DOOR32.SYS"), "w", newline="") as f:
            f.write(door32(2, Caller.LINE_FD))
        caller.start(["-RAW", door.dir])
        if not log_in(caller.wait_for, caller.send, checks):
            return
        door.send(ALT_H)
        status = door.exit_status(5)
        checks.check(status == HANGUP_LEVEL, "Alt-H ends a socket door with level 2 (%r)" % status)
        closed = False
        give_up = time.monotonic() + 2
        while caller.client is not None and time.monotonic() < give_up:
            ready, _, _ = select.select([caller.fd], [], [], 0.1)
            if ready and not os.read(caller.fd, 65536):
                closed = True
                break
        checks.check(closed, "the caller's end of the socket sees the connection close")
    finally:
        caller.close()
        door.close()


binary, source = arguments()
checks = Checks("sysop keys")
status_key_in_field(binary, source, checks)
checks.unblock()
hangup_on_socket(binary, source, checks)
checks.unblock()
if checks.check(have_tmux(), "tmux is installed (scripts/setup.sh installs it)"):
    with tempfile.TemporaryDirectory(prefix="jambkit-keys-run-") as runtime:
        os.chmod(runtime, 0o700)
        keyboard_off_from_console(binary, source, runtime, checks)
        checks.unblock()
        hangup_on_stdio(binary, source, runtime, checks)
checks.finish()
