"""An entry being written when the session ends is kept as a draft for
that player and story, and offered again.  A remote caller starting a
story sits until the inactivity limit ends the call; at the next start of
a story the draft is offered and taken up, more is written and the caller
hangs up; the third time the whole draft comes back, is saved and reads
back.  An entry to an existing story cut off by the sysop's Alt-H is
offered again and thrown away.  Another player is never offered someone
else's draft, and no draft is counted in a story."""
import os
import re

from harness import Caller, Checks, Door, answer_until_main_menu, arguments

EDITOR = "Enter Up to 50 Lines"
OFFER = "You Have an Unfinished Entry"
EDITOR_MENU = "(C)ontinue, (A)bort, (S)ave, (R)edraw"
ALT_H = "\x1bh"  # the sysop hangs up, at the door's own console


def set_timeout(door, seconds):
    path = door.path("QUILMOOT.CFG")
    with open(path) as f:
        text = f.read()
    with open(path, "w") as f:
        f.write(re.sub(r"(?m)^TIMEOUT .*$", "TIMEOUT %d" % seconds, text))


def call(door, kind, name, checks):
    caller = Caller(kind, door)
    with open(door.path("DOOR.SYS"), "wb") as f:
        f.write(caller.drop_file(name=name))
    caller.start([door.dir + "/"])
    answer_until_main_menu(caller)
    caller.see(checks, "Main Menu", timeout=1, what="%s reaches the Main Menu" % name)
    return caller


def start_story(caller, checks, title):
    caller.send("N")
    caller.see(checks, "Enter Story Name Now")
    caller.send(title + "\r")
    caller.see(checks, "Password-protect this story?")
    caller.send("N")
    caller.see(checks, "Make This Entry Anonymously?")
    caller.send("N")


def add_to_first_story(caller, checks):
    caller.send("A")
    caller.see(checks, "Choose Story")
    caller.send("A")
    caller.see(checks, "Entry by", what="the story is shown before writing")
    caller.send("Q")
    caller.see(checks, "Make This Entry Anonymously?")
    caller.send("N")


def take_up(caller, checks, answer, what):
    if caller.see(checks, OFFER, timeout=3, what="the draft is offered: " + what):
        caller.send(answer)
    caller.see(checks, EDITOR, timeout=3)


def drafts(door):
    return sorted(n for n in os.listdir(door.dir) if n.upper().startswith("DRAFT"))


def story_file(door, n):
    try:
        with open(door.path("STY%d.DAT" % n), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


binary, source = arguments()
checks = Checks("drafts")
door = Door(binary, source)
try:
    # 1. Cut off by the inactivity limit while starting a story.
    set_timeout(door, 6)
    caller = call(door, "socket", "ANN WRITER", checks)
    start_story(caller, checks, "The Cave")
    caller.see(checks, EDITOR)
    caller.send("Kept through a time-out.\r")
    caller.see(checks, "Kept through a time-out.")
    status = door.exit_status(20)
    caller.close()
    checks.check(status is not None and status != 10, "the inactivity limit ends the call")
    checks.check(len(drafts(door)) == 1, "the entry is kept as a draft (%r)" % drafts(door))
    set_timeout(door, 300)

    # 2. Another player starting a story is offered nothing.
    caller = call(door, "socket", "BOB READER", checks)
    start_story(caller, checks, "Bob's Tale")
    caller.see(checks, EDITOR)
    checks.check(OFFER not in caller.screen_text() and "Kept through" not in caller.screen_text(),
                 "another player is not offered the draft")
    caller.send("\x1b")
    caller.see(checks, EDITOR_MENU, timeout=2)
    caller.send("A")
    caller.see(checks, "Main Menu")
    caller.send("Q")
    door.exit_status(5)
    caller.close()

    # 3. The draft is taken up; a hang-up cuts the entry off again.
    caller = call(door, "pty", "ANN WRITER", checks)
    start_story(caller, checks, "The Deep Cave")
    take_up(caller, checks, "Y", "after the time-out")
    caller.see(checks, "Kept through a time-out.", timeout=2,
               what="the editor starts with the draft's text")
    caller.send("\x1b[B")  # down to the next line, past the kept one
    caller.send("And through a hang-up.\r")
    caller.see(checks, "And through a hang-up.")
    caller.hang_up()
    checks.check(door.exit_status(5) == 1, "the hang-up ends the call with the carrier-lost level")
    caller.close()

    # 4. Offered again with everything written; saved this time.
    caller = call(door, "socket", "ANN WRITER", checks)
    start_story(caller, checks, "The Deepest Cave")
    take_up(caller, checks, "Y", "after the hang-up")
    caller.see(checks, "And through a hang-up.", timeout=2,
               what="the draft holds what was written before the hang-up too")
    checks.check("Kept through a time-out." in caller.screen_text(), "and the first line")
    caller.send("\x1b")
    caller.see(checks, EDITOR_MENU, timeout=2)
    caller.send("S")
    caller.see(checks, "Main Menu")
    checks.check(drafts(door) == [], "a saved draft is gone (%r)" % drafts(door))

    # 5. An entry to an existing story cut off by the sysop's Alt-H, then
    # thrown away.
    add_to_first_story(caller, checks)
    caller.see(checks, EDITOR)
    caller.send("Never to be told.\r")
    caller.see(checks, "Never to be told.")
    door.send(ALT_H)
    checks.check(door.exit_status(5) == 2, "the sysop's Alt-H ends the call")
    caller.close()
    checks.check(len(drafts(door)) == 1, "the added entry is kept as a draft")
    texts = b"".join(story_file(door, n) for n in range(1, 5))
    checks.check(b"Never to be told." not in texts, "a draft is never in a story file")
    caller = call(door, "socket", "ANN WRITER", checks)
    add_to_first_story(caller, checks)
    take_up(caller, checks, "N", "when adding to the story")
    caller.settle(0.3)
    checks.check("Never to be told." not in caller.screen_text(),
                 "a thrown-away draft is not in the editor")
    caller.send("\x1b")
    caller.see(checks, EDITOR_MENU, timeout=2)
    caller.send("A")
    caller.see(checks, "Main Menu")
    checks.check(drafts(door) == [], "a thrown-away draft is gone")
    caller.send("R")
    caller.see(checks, "Choose Story")
    caller.send("A")
    caller.see(checks, "And through a hang-up.", what="the saved draft reads back in its story")
    checks.check("Kept through a time-out." in caller.screen_text(), "with its first line")
    caller.send("Q")
    caller.see(checks, "Main Menu")
    caller.send("Q")
    checks.check(door.exit_status(5) == 10, "the caller quits")
    caller.close()
finally:
    door.close()
checks.finish()
