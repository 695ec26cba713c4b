"""An entry the door cannot write (its story is at the 32767-line limit)
is refused with "Can't write to the story file!", and the message stays
on screen until the caller has pressed a key: the reader window that is
removed afterwards and the Main Menu drawn again do not wipe it unseen.
The refused entry is kept as the caller's draft, the story unchanged.
A new story whose index update fails (the index's replacement cannot be
made) shows the index error until the caller presses a key, then says the
index was not updated."""
import os
import struct

from harness import Checks, Door, answer_until_main_menu, arguments

REFUSED = "Can't write to the story file!  Please notify sysop!"
INDEX_LINES = 2 + 77  # story 1's line count in STYINDEX.DAT


def to_main_menu(door, checks):
    checks.see(door, "Your name? ")
    door.send("Ann Writer\r")
    answer_until_main_menu(door)
    return checks.see(door, "Main Menu", timeout=1)


def write(door, checks, line):
    if checks.see(door, "Make This Entry Anonymously?", timeout=3):
        door.send("N")
    checks.see(door, "Enter Up to 50 Lines")
    door.send(line + "\r")
    door.send("\x1b")
    checks.see(door, "(C)ontinue, (A)bort, (S)ave, (R)edraw", timeout=2)
    door.send("S")


def start_story(door, checks, title):
    """A local session from its start to a new story's first question
    answered: no password."""
    door.start(["-local"])
    to_main_menu(door, checks)
    door.send("N")
    checks.see(door, "Enter Story Name Now")
    door.send(title + "\r")
    checks.see(door, "Password-protect this story?")
    door.send("N")


binary, source = arguments()
checks = Checks("refused entry")
door = Door(binary, source)
try:
    start_story(door, checks, "The Long Tale")
    write(door, checks, "Once upon a time.")
    checks.see(door, "Main Menu")
    door.send("Q")
    door.exit_status(5)
    with open(door.path("STYINDEX.DAT"), "r+b") as f:
        f.seek(INDEX_LINES)
        f.write(struct.pack("<h", 32767))
    with open(door.path("STY1.DAT"), "rb") as f:
        story = f.read()

    door.start(["-local"])
    to_main_menu(door, checks)
    door.send("A")
    checks.see(door, "Choose Story", timeout=3)
    door.send("A")
    checks.see(door, "Once upon a time.", timeout=3)
    door.send("Q")
    write(door, checks, "One line too many.")
    checks.see(door, REFUSED, timeout=3, what="the entry is refused")
    door.settle(1.0)
    checks.check(REFUSED in door.screen_text(), "the refusal is still on screen a second later")
    checks.see(door, "Press a key to go on.", timeout=1, what="the door waits for the caller")
    checks.check("kept" in door.screen_text(), "the caller is told the entry is kept")
    door.send(" ")
    checks.see(door, "Main Menu", timeout=3, what="a key goes back to the Main Menu")
    door.send("Q")
    checks.check(door.exit_status(5) == 10, "the caller quits")
    with open(door.path("STY1.DAT"), "rb") as f:
        checks.check(f.read() == story, "the story file is unchanged")
    checks.check([n for n in os.listdir(door.dir) if n.startswith("DRAFT")],
                 "the refused entry waits as a draft")

    # The index cannot be replaced: a directory stands where its new copy goes.
    os.mkdir(door.path("STYINDEX.NEW"))
    start_story(door, checks, "Another Tale")
    checks.see(door, "Error opening index file!", timeout=3, what="the index error is shown")
    door.settle(1.0)
    checks.check("Error opening index file!" in door.screen_text() and
                 "< Press a Key >" in door.screen_text(),
                 "the index error stays until a key")
    door.send(" ")
    checks.see(door, "Failed updating index.", timeout=3,
               what="then the caller is told the story was not made")
    door.send("Q")
    checks.check(door.exit_status(5) == 10, "the caller quits after the failed update")
    os.rmdir(door.path("STYINDEX.NEW"))
finally:
    door.close()
checks.finish()
