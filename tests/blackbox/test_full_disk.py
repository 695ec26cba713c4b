"""A door on a full disk.  The door is started with no room to write any
file (a file-size limit of 0 bytes, so every write fails as on a disk with
no space left).  A known player still reaches the Main Menu and reads a
story; adding to it or starting one says that nothing can be written, and
that message stays on screen; the door ends normally and every game file
is as it was."""
import os
import resource
import signal

from harness import Checks, Door, answer_until_main_menu, arguments

NO_WRITES = "No lock file can be written: nothing can be added now."


def to_main_menu(door, checks, what):
    checks.see(door, "Your name? ", what="%s: the door starts" % what)
    door.send("Ann Writer\r")
    answer_until_main_menu(door)
    return checks.see(door, "Main Menu", timeout=1, what="%s: the Main Menu" % what)


def start_without_room(door):
    """Starts the door unable to write any byte to a file; its terminal is
    no file, so the caller's screen is not affected."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # stays ignored in the door
    soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
    resource.setrlimit(resource.RLIMIT_FSIZE, (0, hard))
    try:
        door.start(["-local"])
    finally:
        resource.setrlimit(resource.RLIMIT_FSIZE, (soft, hard))
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)


def game_files(door):
    files = {}
    for name in sorted(os.listdir(door.dir)):
        with open(door.path(name), "rb") as f:
            files[name] = f.read()
    return files


binary, source = arguments()
checks = Checks("full disk")
door = Door(binary, source)
try:
    door.start(["-local"])
    to_main_menu(door, checks, "with room")
    door.send("N")
    checks.see(door, "Enter Story Name Now")
    door.send("The Cave\r")
    checks.see(door, "Password-protect this story?")
    door.send("N")
    if checks.see(door, "Make This Entry Anonymously?", timeout=3):
        door.send("N")
    checks.see(door, "Enter Up to 50 Lines")
    door.send("It was dark in the cave.\r")
    door.send("\x1b")
    checks.see(door, "(C)ontinue, (A)bort, (S)ave, (R)edraw", timeout=2)
    door.send("S")
    checks.see(door, "Main Menu")
    door.send("Q")
    checks.check(door.exit_status(5) == 10, "with room: the caller quits")
    before = game_files(door)

    start_without_room(door)
    if to_main_menu(door, checks, "on a full disk"):
        door.send("R")
        checks.see(door, "Choose Story", timeout=3, what="the reader's chooser opens")
        door.send("A")
        checks.see(door, "It was dark in the cave.", timeout=3,
                   what="a reader on a full disk reads the story")
        door.send("Q")
        checks.see(door, "Main Menu", timeout=3)
        door.send("A")
        checks.see(door, "Choose Story", timeout=3)
        door.send("A")
        checks.see(door, NO_WRITES, timeout=3, what="adding says nothing can be written")
        door.settle(1.0)
        checks.check(NO_WRITES in door.screen_text() and "Main Menu" in door.screen_text(),
                     "the message stays at the Main Menu")
        door.send("N")
        door.settle(0.5)
        checks.check("Enter Story Name Now" not in door.screen_text(),
                     "starting a story asks nothing it could not keep")
        checks.see(door, NO_WRITES, timeout=3, what="starting a story says so too")
        door.send("Q")
    checks.check(door.exit_status(5) == 10, "on a full disk the door ends normally")
    after = game_files(door)
    changed = [n for n in set(before) | set(after) if before.get(n) != after.get(n)]
    checks.check(not changed, "no game file changed on the full disk (%r)" % changed)
finally:
    door.close()
checks.finish()
