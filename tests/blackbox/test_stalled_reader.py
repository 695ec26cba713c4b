"""A caller who stops reading.  The caller opens a long story, asks for page
after page and reads none of it, on a loopback TCP connection with small
socket buffers and on a pseudo-terminal given to the door as its standard
input and output (-STDIO).  The line and the door's queue fill up; SIGTERM,
SIGHUP and the sysop's Alt-H must still end the door within 2 s with their
levels, and the story's lock must be gone, so that another node can open
the story.  With an inactivity limit of a few seconds the door warns, then
ends with the limit's level, although neither text can get out."""
import os
import re
import signal
import socket
import struct
import time

from harness import Caller, Checks, Door, arguments

CARRIER_LOST_LEVEL = 1
HANG_UP_LEVEL = 2
LIMIT_LEVEL = 3
INACTIVITY_SECONDS = 8
# The thread sanitizer slows every thread of the door several times over.
SLOWER = 3.0 if "TSAN_OPTIONS" in os.environ else 1.0
ALT_H = "\x1bh"
STORY_LINES = 400
SMALL_BUFFER = 4096
# Page forward and back, many times over: far more than the line, the
# socket buffers and the door's queue together hold.
PAGING_KEYS = "CP" * 600


def write_long_story(door):
    """Story 1 of STORY_LINES lines, written as the door writes stories."""
    record = struct.pack("<B31s36s9shi", 1, b"The Long Road", b"SOMEBODY ELSE", b"",
                         STORY_LINES, int(time.time()))
    with open(door.path("STYINDEX.DAT"), "wb") as f:
        f.write(struct.pack("<h", 1) + record + bytes(83 * 254))
    with open(door.path("STY1.DAT"), "wb") as f:
        header = b"\r\nEntry by SOMEBODY ELSE, made on Mon Dec 01 09:05:00 1995:\r\n\r\n"
        lines = [b"Line %d of a road that goes ever on and on, down from the door." % n
                 for n in range(STORY_LINES - 3)]
        f.write(header + b"\r\n".join(lines) + b"\r\n")


def story_locks(door):
    return [name for name in os.listdir(door.dir) if re.match(r"STY\d+\.L[0-9a-z]+$", name, re.I)]


def log_in(send, wait_for):
    for text, key in (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
                      ("join in on the fun", "y"), ("Welcome,", " "),
                      ("Multinode messaging is", " "), ("Important Warning!", "Q")):
        if wait_for(text, 3):
            send(key)
    return wait_for("Main Menu", 5)


def open_story_and_stop_reading(door, caller, checks):
    """Logs in, opens story 1 and sends the paging keys without reading."""
    if caller is not None:
        wait_for, send = caller.wait_for, caller.send
    else:
        wait_for, send = door.wait_for, door.send
    if not checks.check(log_in(send, wait_for), "the caller reaches the main menu"):
        return False
    send("R")
    checks.check(wait_for("Choose Story", 3), "the chooser opens")
    send("A")
    checks.check(wait_for("The Long Road", 3), "the story opens")
    checks.check(story_locks(door) != [], "the reader holds the story's lock")
    line = caller.fd if caller is not None else door.fd
    os.write(line, PAGING_KEYS.encode())
    # From here the caller reads nothing; a console of its own is still drawn.
    checks.check(wait_without_reading(door, 1.0, caller is not None) is None,
                 "the door keeps running while its output backs up")
    return True


def wait_without_reading(door, seconds, console_apart):
    """The door's exit status within `seconds`, or None.  Only a console
    apart from the caller's line is read meanwhile."""
    give_up = time.monotonic() + seconds
    while time.monotonic() < give_up:
        if console_apart:
            door._pump(0.02)
        else:
            time.sleep(0.02)
        door._reap()
        if door.status is not None:
            return door.status
    return None


def end_and_check(door, checks, how, want_level, console_apart):
    """Ends the stalled door by `how` and checks it went, and its lock."""
    ended_at = time.monotonic()
    within = 2.0 * SLOWER
    if how == "Alt-H":
        os.write(door.fd, ALT_H.encode())
    elif how == "inactivity":
        # The kernel thread looks every 3 s; the limit's own text waits a
        # second for room that never comes.
        within = INACTIVITY_SECONDS + 5.0 * SLOWER
    else:
        os.kill(door.pid, getattr(signal, how))
    status = wait_without_reading(door, within, console_apart)
    checks.check(status == want_level,
                 "%s ends the stalled door within %.0f s with level %d (%r after %.2f s)"
                 % (how, within, want_level, status, time.monotonic() - ended_at))
    if status is None:
        door.close_process()
    checks.check(story_locks(door) == [], "the story's lock is gone (%r)" % story_locks(door))


def on_a_socket(binary, source, checks, how, want_level):
    door = Door(binary, source)
    caller = Caller("socket", door)
    try:
        write_long_story(door)
        for end in (caller.client, caller.door_end):
            end.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, SMALL_BUFFER)
            end.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, SMALL_BUFFER)
        with open(door.path("DOOR.SYS"), "wb") as f:
            f.write(caller.drop_file())
        if how == "inactivity":
            with open(door.path("QUILMOOT.CFG"), "ab") as f:
                f.write(b"\r\nTIMEOUT %d\r\n" % INACTIVITY_SECONDS)
        caller.start([door.dir + "/"])
        if open_story_and_stop_reading(door, caller, checks):
            end_and_check(door, checks, how, want_level, True)
    finally:
        caller.close()
        door.close()


def on_standard_io(binary, source, checks, how, want_level):
    door = Door(binary, source)
    try:
        write_long_story(door)
        with open(door.path("DOOR.SYS"), "wb") as f:
            f.write(b"ANN WRITER\r\n0\r\n38400\r\n60\r\nG\r\n")
        door.start(["-STDIO", door.dir + "/"])
        if open_story_and_stop_reading(door, None, checks):
            end_and_check(door, checks, how, want_level, False)
    finally:
        door.close()


def main():
    binary, source = arguments()
    checks = Checks("stalled reader")
    for how, level in (("SIGTERM", CARRIER_LOST_LEVEL), ("SIGHUP", CARRIER_LOST_LEVEL),
                       ("Alt-H", HANG_UP_LEVEL), ("inactivity", LIMIT_LEVEL)):
        print("caller on a socket, %s:" % how)
        on_a_socket(binary, source, checks, how, level)
        checks.unblock()
    for how in ("SIGTERM", "SIGHUP"):
        print("caller on standard I/O, %s:" % how)
        on_standard_io(binary, source, checks, how, CARRIER_LOST_LEVEL)
        checks.unblock()
    checks.finish()


main()
