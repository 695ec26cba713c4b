"""A remote caller, the way a BBS hands one to the door: DOOR.SYS in the node
directory names the line's descriptor, and the door inherits that descriptor
across exec.  The caller is played once over a loopback TCP connection and
once over a pseudo-terminal.  Each time the caller logs in, starts a story
with the editor, reads it back and quits; the sysop's console shows what the
caller sees.  Then the caller calls again and hangs up in the middle of an
entry: the door must end within 2 s with the carrier-lost level, write the
drop file back, release its locks and leave the story files consistent."""
import os
import re
import struct
import time

from harness import Caller, Checks, Door, arguments

CARRIER_LOST_LEVEL = 1
NORMAL_END_LEVEL = 10
STARTUP_FAILURE_LEVEL = 0


def log_in(caller, checks):
    """From the title screen to the main menu, answering for the caller."""
    for text, key in (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
                      ("join in on the fun", "y"), ("Welcome,", " "),
                      ("Multinode messaging is", " "), ("Important Warning!", "Q")):
        if caller.wait_for(text, timeout=3):
            caller.send(key)
    return caller.see(checks, "Main Menu", timeout=5)


def text_rows(screen, rows=23):
    return [line.rstrip() for line in screen.display[:rows]]


def lock_files(door):
    return [name for name in os.listdir(door.dir) if re.search(r"\.L(?!OG$)[0-9a-z]{1,2}$", name, re.I)]


def index(door):
    with open(door.path("STYINDEX.DAT"), "rb") as f:
        data = f.read()
    count = struct.unpack("<h", data[0:2])[0]
    lines = [struct.unpack("<h", data[2 + 83 * n + 77:2 + 83 * n + 79])[0] for n in range(count)]
    return count, lines


def call_and_write(door, kind, checks):
    caller = Caller(kind, door)
    try:
        with open(door.path("DOOR.SYS"), "wb") as f:
            f.write(caller.drop_file())
        caller.start([door.dir + "/"])
        if not log_in(caller, checks):
            return
        caller.send("N")
        caller.see(checks, "Enter Story Name Now")
        caller.send("The Cave\r")
        caller.see(checks, "Password-protect this story?")
        caller.send("N")
        caller.see(checks, "Make This Entry Anonymously?")
        caller.send("N")
        caller.see(checks, "Enter Up to 50 Lines")
        caller.send("It was dark.\rVery dark.\r")
        caller.see(checks, "Very dark.", what="the editor echoes the caller's lines")
        caller.send("\x1b")
        caller.see(checks, "(C)ontinue, (A)bort, (S)ave, (R)edraw", timeout=2)
        caller.send("S")
        caller.see(checks, "Main Menu")
        caller.send("R")
        caller.see(checks, "Choose Story")
        caller.send("A")
        if caller.see(checks, "It was dark.", what="the reader shows the entry back"):
            caller.settle(0.5)
            checks.check(text_rows(caller.screen) == text_rows(door.screen),
                         "the sysop's console shows the caller's screen")
            caller.send("Q")
        caller.see(checks, "Main Menu")
        caller.send("Q")
        checks.check(door.exit_status(5) == NORMAL_END_LEVEL, "the caller quits: exit status 10")
        with open(door.path("DOOR.SYS"), "rb") as f:
            written = f.read().split(b"\r\n")
        checks.check(written[0].upper() == b"ANN WRITER" and written[1] == b"9" and written[4] == b"G",
                     "DOOR.SYS is written back naming the same line (%r)" % written[:5])
        checks.check(index(door) == (1, [5]), "the index holds the story of 5 lines")
    finally:
        caller.close()


def hang_up_mid_edit(door, kind, checks):
    caller = Caller(kind, door)
    try:
        with open(door.path("DOOR.SYS"), "wb") as f:
            f.write(caller.drop_file())
        story_before = open(door.path("STY1.DAT"), "rb").read()
        os.utime(door.path("DOOR.SYS"), (0, 0))
        caller.start([door.dir + "/"])
        if not log_in(caller, checks):
            return
        caller.send("A")
        caller.see(checks, "Choose Story")
        caller.send("A")
        if caller.wait_for("It was dark.", timeout=3):
            caller.send("Q")
        caller.see(checks, "Make This Entry Anonymously?")
        caller.send("N")
        caller.send("A light appeared")
        caller.see(checks, "A light appeared", what="the caller is in the middle of an entry")
        hung_up = time.monotonic()
        caller.hang_up()
        status = door.exit_status(2.0)
        checks.check(status == CARRIER_LOST_LEVEL,
                     "the door ends within 2 s of the hang-up with the carrier-lost level (%r after %.2f s)"
                     % (status, time.monotonic() - hung_up))
        checks.check(door.exit_status(5) is not None, "the door has ended")
        checks.check(os.stat(door.path("DOOR.SYS")).st_mtime > 0, "DOOR.SYS is written back")
        checks.check(lock_files(door) == [], "no lock file is left (%r)" % lock_files(door))
        checks.check(open(door.path("STY1.DAT"), "rb").read() == story_before,
                     "the story file keeps only the saved entry")
        checks.check(index(door) == (1, [5]), "the index still counts 5 lines")
    finally:
        caller.close()


def line_not_open(door, checks):
    """A drop file naming a descriptor the door did not inherit: the kit's
    message, its 5 s pause and the start-up failure level, not a crash."""
    with open(door.path("DOOR.SYS"), "wb") as f:
        f.write(b"ANN WRITER\r\n%d\r\n38400\r\n60\r\nG\r\n" % Caller.LINE_FD)
    started = time.monotonic()
    door.start([door.dir + "/"])
    checks.see(door, "Critical Error:  Cannot read DCB (error code:  9)!")
    checks.see(door, "Critical Error initializing serial communications thread!", timeout=7)
    status = door.exit_status(10)
    waited = time.monotonic() - started
    checks.check(status == STARTUP_FAILURE_LEVEL and 4.5 <= waited < 9,
                 "the door pauses 5 s and ends with the start-up failure level (%r after %.1f s)"
                 % (status, waited))


def main():
    binary, source = arguments()
    checks = Checks("remote caller")
    for kind in ("socket", "pty"):
        print("caller on a %s:" % kind)
        door = Door(binary, source)
        try:
            call_and_write(door, kind, checks)
            checks.unblock()
            hang_up_mid_edit(door, kind, checks)
            checks.unblock()
        finally:
            door.close()
    print("a line that is not open:")
    door = Door(binary, source)
    try:
        line_not_open(door, checks)
    finally:
        door.close()
    checks.finish()


main()
