"""Joining the game: the welcome by last-on day, a newcomer who declines, a
full game, no multinode notice with MAXNODES 0, and a damaged story index
ending the session through the critical error."""
import os
import re
import struct
import time

from harness import Checks, Door, arguments

RECORD = struct.Struct("<Bh36shi510s")  # in_use, slot, name, daily_count, last_on, marks


def database(players):
    """USERS.IDX bytes for (name, last_on, daily_count) tuples, slot by slot."""
    data = struct.pack("<h", len(players))
    for slot, (name, last_on, daily) in enumerate(players):
        data += RECORD.pack(1, slot, name.encode(), daily, last_on, b"")
    return data


def read_players(door):
    with open(door.path("USERS.IDX"), "rb") as f:
        data = f.read()
    count = struct.unpack_from("<h", data, 0)[0]
    return [RECORD.unpack_from(data, 2 + RECORD.size * i) for i in range(count)]


def log_text(door):
    try:
        with open(door.path("STRY0.LOG"), "rb") as f:
            return f.read().decode("latin-1")
    except OSError:
        return ""


def start(door, checks, name="John Smith"):
    door.start(["-local"])
    checks.see(door, "Your name? ")
    door.send(name + "\r")
    if checks.see(door, "Many hands, one tale", timeout=3, what="title screen"):
        door.send(" ")


binary, source = arguments()
checks = Checks("joining")
door = Door(binary, source)
try:
    with open(door.path("QUILMOOT.CFG"), "ab") as f:
        f.write(b"MAXNODES 0\r\n")
    today = int(time.time()) // 86400

    # Welcome by the day of the last visit; a new day resets daily_count.
    for days, text in ((1, "You were on yesterday."), (5, "You haven't been on for 5 days!")):
        with open(door.path("USERS.IDX"), "wb") as f:
            f.write(database([("John Smith", (today - days) * 86400 + 600, 7)]))
        start(door, checks)
        checks.see(door, "Welcome, John Smith!", timeout=3)
        checks.see(door, text, timeout=1)
        door.send(" ")
        if checks.see(door, "Important Warning!", timeout=3,
                      what="with MAXNODES 0 the rules follow the welcome (no multinode notice)"):
            checks.check("Multinode messaging" not in door.screen_text(), "no multinode notice")
            door.send("Q")
        if checks.see(door, "Main Menu", timeout=3):
            door.send("Q")
        checks.check(door.exit_status(5) == 10, "after %d days: exit status 10" % days)
        (in_use, slot, name, daily, last_on, _), = read_players(door)
        checks.check(daily == 0 and abs(last_on - time.time()) < 60,
                     "the visit is recorded and daily_count reset (%d, %d)" % (daily, last_on))

    # A newcomer who does not want to join is not added.
    with open(door.path("USERS.IDX"), "wb") as f:
        f.write(database([]))
    start(door, checks, "Ann Writer")
    if checks.see(door, "QuilMoot Documentation", timeout=3):
        door.send("Q")
    checks.see(door, "Would you like to join in on the fun?", timeout=3)
    door.send("n")
    checks.check(door.exit_status(5) == 10, "declining to join: exit status 10")
    checks.check(read_players(door) == [], "nobody was added")

    # A full game: 255 recent players and no room for a newcomer.
    now = int(time.time())
    with open(door.path("USERS.IDX"), "wb") as f:
        f.write(database([("Player %d" % i, now, 0) for i in range(255)]))
    start(door, checks, "Ann Writer")
    if checks.see(door, "QuilMoot Documentation", timeout=3):
        door.send("Q")
    checks.see(door, "Would you like to join in on the fun?", timeout=3)
    door.send("y")
    checks.see(door, "This game is full!", timeout=3)
    checks.see(door, "Sorry, I can't add you to the door right now.  Please try again later or",
               timeout=1)
    checks.see(door, "ask your sysop for assistance!", timeout=1)
    checks.see(door, "< Press a Key >", timeout=1)
    door.send(" ")
    checks.check(door.exit_status(5) == 10, "a full game: exit status 10")
    checks.check(len(read_players(door)) == 255, "the database still holds 255 players")

    # A short STYINDEX.DAT stops the session at the main menu.
    with open(door.path("USERS.IDX"), "wb") as f:
        f.write(database([("John Smith", now, 0)]))
    with open(door.path("STYINDEX.DAT"), "wb") as f:
        f.write(b"\0" * 100)
    start(door, checks)
    checks.see(door, "You have been on today.", timeout=3)
    door.send(" ")
    if checks.see(door, "Important Warning!", timeout=3):
        door.send("Q")
    # fatal_error clears the screen, so the read error's own line is gone.
    checks.see(door, "Critical Error:  can't access game index!  Please notify sysop!", timeout=3)
    row = next((r for r, line in enumerate(door.screen.display) if "Critical Error" in line), 0)
    cell = door.screen.buffer[row][0]
    # pyte keeps no flashing attribute; bright red is what it can tell.
    checks.check(cell.fg == "red" and cell.bold,
                 "the critical error is in bright red (%s %s)" % (cell.fg, cell.bold))
    door.send(" ")
    checks.check(door.exit_status(5) == 0, "a critical error: exit status 0")
    checks.check("Critical Error:  can't access game index!" in log_text(door),
                 "the critical error is logged")
    locks = [n for n in os.listdir(door.dir) if re.search(r"\.L[0-9a-z]+$", n)]
    checks.check(locks == [], "no lock file is left behind (%r)" % locks)
finally:
    door.close()
checks.finish()
