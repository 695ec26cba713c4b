"""Waits sized for a caller a network away.  A terminal that answers the
RIP and cursor-position queries (sent together) 150 ms late, in the order
they came, is still found to have ANSI and RIP, and nothing of its answers
reaches the door as keys.  An Up key that
arrives as ESC, [ and A in three writes 30 ms apart moves the editor's
cursor and opens no Escape menu, while a lone Escape still opens the menu
within a quarter of a second."""
import os
import time

from harness import Caller, Checks, Door, arguments

ANSWER_DELAY = 0.15
CURSOR_QUERY, CURSOR_ANSWER = b"\x1b[6n", b"\x1b[12;40R"
RIP_QUERY, RIP_ANSWER = b"\x1b[!", b"RIPSCRIP015400"
EDITOR_MENU = "(C)ontinue, (A)bort, (S)ave, (R)edraw"


def answer_late(caller, queries, answer, checks, what):
    """Waits for the door's queries, then answers them ANSWER_DELAY later."""
    give_up = time.monotonic() + 5
    while (not all(q in caller.received for q in queries)
           and time.monotonic() < give_up):
        caller.settle(0.01)
    if not checks.check(all(q in caller.received for q in queries),
                        "the door asks for %s" % what):
        return
    caller.settle(ANSWER_DELAY)
    os.write(caller.fd, answer)


def late_answers(door, checks):
    caller = Caller("socket", door)
    try:
        with open(door.path("DOOR.SYS"), "wb") as f:
            f.write(caller.drop_file(graphics=b"M"))  # the drop file says no ANSI
        caller.start([door.dir + "/"])
        answer_late(caller, (RIP_QUERY, CURSOR_QUERY), RIP_ANSWER + CURSOR_ANSWER, checks,
                    "RIP and the cursor position")
        checks.see(door, "Many hands, one tale", timeout=5,
                   what="the title screen follows the detection")
        checks.check("support ANSI" not in door.screen_text(),
                     "ANSI is detected: the door does not ask about it")
        caller.settle(1.0)
        checks.check(b"!|" in caller.received, "RIP is detected: the caller is sent RIP graphics")
        checks.check("Many hands, one tale" in door.screen_text(),
                     "no answer byte reached the door as a key: the title still waits")
        caller.send(" ")
        checks.see(door, "QuilMoot Documentation", timeout=3,
                   what="the next key goes on from the title")
    finally:
        caller.close()
        door.close_process()


def split_escape(door, checks):
    caller = Caller("pty", door)
    try:
        with open(door.path("DOOR.SYS"), "wb") as f:
            f.write(caller.drop_file())
        os.remove(door.path("USERS.IDX")) if os.path.exists(door.path("USERS.IDX")) else None
        caller.start([door.dir + "/"])
        for text, key in (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
                          ("join in on the fun", "y"), ("Welcome,", " "),
                          ("Multinode messaging is", " "), ("Important Warning!", "Q")):
            if caller.wait_for(text, timeout=3):
                caller.send(key)
        if not caller.see(checks, "Main Menu"):
            return
        caller.send("N")
        caller.see(checks, "Enter Story Name Now")
        caller.send("Split Keys\r")
        caller.see(checks, "Password-protect this story?")
        caller.send("N")
        caller.see(checks, "Make This Entry Anonymously?")
        caller.send("N")
        caller.see(checks, "Enter Up to 50 Lines")
        caller.send("upper line\rlower")
        caller.see(checks, "lower", what="the editor shows both lines")
        for byte in (b"\x1b", b"[", b"A"):  # Up, split over three writes
            os.write(caller.fd, byte)
            caller.settle(0.03)
        caller.send("X", pause=0.3)
        rows = caller.screen.display
        upper = next((r for r in rows if "upper" in r), "")
        lower = next((r for r in rows if "lower" in r), "")
        checks.check(EDITOR_MENU not in caller.screen_text(),
                     "the split Up key opens no Escape menu")
        checks.check("X" in upper and "X" not in lower,
                     "the split Up key moves the cursor up (%r / %r)" % (upper.strip(), lower.strip()))
        sent = time.monotonic()
        os.write(caller.fd, b"\x1b")
        opened = caller.wait_for(EDITOR_MENU, timeout=0.25)
        checks.check(opened, "a lone Escape opens the menu within 0.25 s (%.2f s)"
                     % (time.monotonic() - sent))
        caller.settle(0.2)
        caller.send("S")
        caller.see(checks, "Main Menu")
        caller.send("Q")
        checks.check(door.exit_status(5) == 10, "the caller quits: exit status 10")
    finally:
        caller.close()


def main():
    binary, source = arguments()
    checks = Checks("remote waits")
    door = Door(binary, source)
    try:
        print("late terminal answers:")
        late_answers(door, checks)
        checks.unblock()
        print("an Up key split over three writes:")
        split_escape(door, checks)
    finally:
        door.close()
    checks.finish()


main()
