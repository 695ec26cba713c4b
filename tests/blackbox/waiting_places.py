"""Every place where the door sits waiting for the caller must still answer
the sysop and the system: with no caller key pressed, F9 shows the status
line's help page within half a second, Alt-H ends the session with exit
status 2, and SIGTERM ends it with status 1 through the kit's normal
ending (drop file written back, no lock file left, terminal modes as they
were before the door started).

A test script picks rows of PLACES and calls run_table; the rows are split
over several scripts so that they run side by side.  Every row runs the
real door twice from a BBS drop file (F9 then Alt-H, and SIGTERM), except
the name prompt, which only a local login has: the door reads it before
the kit starts, so there is no status line and no line to hang up yet, and
only SIGTERM applies there.
"""
import os
import signal
import termios
import time

from harness import Door

F9 = "\x1b[20~"
ALT_H = "\x1bh"
ALT_C = "\x1bc"
CTRL_Z = "\x1a"
HELP_PAGE = "  Alt: [C]hat [H]angup"
F9_LIMIT = 0.5

# A player who has joined and written a password-protected story, made by
# prepare() before the table runs.
WRITER = "Ann Writer"
STORY, PASSWORD = "The Cave", "Dragon"

# Screens between the start and the Main Menu, and the key that passes each.
ON_THE_WAY = (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
              ("join in on the fun", "y"), ("Welcome,", " "),
              ("Multinode messaging is", " "), ("Important Warning!", "Q"))
MAIN_MENU = "Main Menu"
# Lock files are named <resource>.L<node>; the drop file says node 1.
LOCK_SUFFIX = ".L1"
JOIN_QUESTION = "Would you like to join in on the fun?"


def write_door_sys(door, name):
    """A short DOOR.SYS for a caller on the local console (COM0:), dated in
    the past so that writing it back shows."""
    fields = ["COM0:", "0", "8", "1", "0", "Y", "Y", "Y", "Y", name, "Here", "555-1212",
              "555-1212", "", "100", "5", "12-01-26", "3600", "60", "GR", "25", "N", "", "",
              "", "0", "0", "0", "0", "0", "0"]
    path = os.path.join(node_dir(door), "DOOR.SYS")
    with open(path, "wb") as f:
        f.write(("\r\n".join(fields) + "\r\n").encode())
    os.utime(path, (time.time() - 3600, time.time() - 3600))
    return path


def node_dir(door):
    path = door.path("node1")
    os.makedirs(path, exist_ok=True)
    return path


def walk_to(door, target=MAIN_MENU, timeout=10.0):
    """Passes the start-up screens until `target` shows; False when it
    never comes."""
    give_up = time.monotonic() + timeout
    while time.monotonic() < give_up:
        text = door.screen_text()
        if target in text:
            return True
        for seen, key in ON_THE_WAY:
            if seen in text:
                door.send(key)
                door.settle(0.2)
                break
        else:
            door.settle(0.1)
    return False


def send_and_see(door, steps):
    """Types each key and waits for the text that should follow it."""
    for keys, text in steps:
        door.send(keys)
        if not door.wait_for(text, 3):
            return False
    return True


def prepare(door):
    """Makes the writer and the story that most places need."""
    write_door_sys(door, WRITER)
    door.start([node_dir(door) + "/"])
    made = walk_to(door) and send_and_see(door, (
        ("N", "Enter Story Name Now"), (STORY + "\r", "Password-protect this story?"),
        ("Y", "Please Enter Desired Password"), (PASSWORD + "\r", "Please Verify Password"),
        (PASSWORD + "\r", "Make This Entry Anonymously?"), ("N", "Enter Up to 50 Lines")))
    if made:
        door.send("It was dark.\r")
        door.send("\x1b")
        made = send_and_see(door, (("S", MAIN_MENU),))
    door.send("Q")
    return made and door.exit_status(5) == 10


# Each place: (how it starts, keys and the texts that follow them from the
# Main Menu, the text that shows the door waits there).  "menu" starts from
# the drop file and walks to the Main Menu first; "sysop" does the same with
# -EDIT; "newcomer" is a caller the door does not know yet, walked to the
# join question; "local" is a local login.
TO_THE_EDITOR = (("A", "Choose Story"), ("\r", "Type Password or Enter"),
                 (PASSWORD + "\r", "(End of File)"), ("Q", "Make This Entry Anonymously?"),
                 ("N", "Enter Up to 50 Lines"))
PLACES = {
    "name prompt": ("local", (), "Your name? "),
    "join question": ("newcomer", (), JOIN_QUESTION),
    "main menu": ("menu", (), MAIN_MENU),
    "story chooser": ("menu", (("R", "Choose Story"),), "Q - Quit"),
    "reader": ("menu", (("R", "Choose Story"), ("\r", "(End of File)")), "(Q)uit"),
    "password prompt": ("menu", (("A", "Choose Story"), ("\r", "Type Password or Enter")),
                        "Password-Protected"),
    "editor": ("menu", TO_THE_EDITOR, "Esc = Menu"),
    "editor menu": ("menu", TO_THE_EDITOR + (("\x1b", "(C)ontinue, (A)bort"),), "(S)ave"),
    "help window": ("menu", ((CTRL_Z, "Quilmoot Help System"),), "Quilmoot Help System"),
    "documentation": ("menu", (("V", "QuilMoot Documentation"),), "QuilMoot Documentation"),
    "sysop menu": ("sysop", (("S", "Sysop Menu"),), "Sysop Menu"),
    "chat": ("menu", ((ALT_C, "chat mode"),), "chat mode"),
}


class Run:
    """One door run that goes to a place; says why when it cannot."""

    def __init__(self, door, place, newcomer_number):
        self.door = door
        self.place = place
        self.newcomer_number = newcomer_number
        self.drop_file = None

    def go(self):
        start, steps, waiting_text = PLACES[self.place]
        door = self.door
        if start == "local":
            door.start(["-local"])
        else:
            name = "Newcomer %d" % self.newcomer_number if start == "newcomer" else WRITER
            self.drop_file = write_door_sys(door, name)
            args = [node_dir(door) + "/"] + (["-EDIT"] if start == "sysop" else [])
            door.start(args)
            if not walk_to(door, JOIN_QUESTION if start == "newcomer" else MAIN_MENU):
                return False
        if not send_and_see(door, steps):
            return False
        # Let the door settle into its wait, so that nothing it still draws
        # counts as an answer.
        return door.wait_for(waiting_text, 5) and (door.settle(0.5) or True)

    def drop_file_written_back(self):
        if self.drop_file is None:
            return True  # a local login has no drop file
        return os.stat(self.drop_file).st_mtime > time.time() - 600

    def lock_files(self):
        names = os.listdir(self.door.dir) + os.listdir(node_dir(self.door))
        return [name for name in names if name.upper().endswith(LOCK_SUFFIX)]


def help_page_within_limit(door):
    sent = time.monotonic()
    door.send(F9)
    while time.monotonic() - sent < F9_LIMIT:
        if door.screen.display[23].startswith(HELP_PAGE):
            return True
        door.settle(0.02)
    return door.screen.display[23].startswith(HELP_PAGE)


def fresh_terminal_modes():
    """The modes a new pseudo-terminal starts with: what the door must
    leave behind."""
    master, slave = os.openpty()
    try:
        iflag, oflag, _, lflag = termios.tcgetattr(slave)[:4]
        return iflag, oflag, lflag
    finally:
        os.close(master)
        os.close(slave)


def f9_then_alt_h(checks, run):
    door = run.door
    checks.check(help_page_within_limit(door),
                 "%s: F9 shows the help page within %.1f s (row 24: %r)"
                 % (run.place, F9_LIMIT, door.screen.display[23]))
    door.send(ALT_H)
    status = door.exit_status(5)
    checks.check(status == 2, "%s: Alt-H ends the session with status 2 (got %r)"
                 % (run.place, status))


def sigterm(checks, run):
    door = run.door
    os.kill(door.pid, signal.SIGTERM)
    status = door.exit_status(5)
    checks.check(status == 1, "%s: SIGTERM ends the session with status 1 (got %r)"
                 % (run.place, status))
    checks.check(run.drop_file_written_back(), "%s: the drop file is written back" % run.place)
    checks.check(run.lock_files() == [], "%s: no lock file is left: %r"
                 % (run.place, run.lock_files()))
    checks.check(door.modes_at_end == fresh_terminal_modes(),
                 "%s: the terminal modes are restored (%r)" % (run.place, door.modes_at_end))


ACTIONS = (("F9 and Alt-H", f9_then_alt_h), ("SIGTERM", sigterm))
# Where the kit is not up yet.
BEFORE_THE_KIT = {"name prompt"}


def run_table(checks, binary, source, places):
    """Every action at every place of `places`, in one game directory."""
    door = Door(binary, source)
    try:
        checks.check(prepare(door), "the writer and the story are made")
        newcomers = 0
        for place in places:
            for action_name, action in ACTIONS:
                if place in BEFORE_THE_KIT and action is not sigterm:
                    continue
                newcomers += 1
                run = Run(door, place, newcomers)
                if checks.check(run.go(), "%s (%s): the door waits there" % (place, action_name)):
                    action(checks, run)
                else:
                    print("---- screen ----\n%s\n----------------" % door.screen_text())
                door.close_process()
    finally:
        door.close()
