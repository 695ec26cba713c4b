"""A caller whose drop file says RIP: the caller is drawn RIP graphics, and
the sysop's screen keeps showing the text version of every screen, the
main menu's items included, through a whole first visit.  The drop file is
written back with the RIP flag it was read with."""
from harness import Caller, Checks, Door, arguments

# DOOR.SYS in its standard form (31 lines), line 20 "RIP": a remote caller at
# 38400 bps on node 1, on the line the door inherits as descriptor 9 (a
# loopback connection; the test answers for the caller at the console).
LINES = ["COM9:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", "ANN WRITER",
         "Somewhere", "555-0100", "555-0100", "SECRET", "100", "5", "01/01/26", "3600",
         "60", "RIP", "24", "Y", "1", "1", "12/31/29", "1", "Z", "0", "0", "0", "9999"]


def drop_file_line(door, number):
    with open(door.path("DOOR.SYS"), "rb") as f:
        return f.read().split(b"\r\n")[number - 1]


binary, source = arguments()
checks = Checks("RIP caller, sysop's view")
door = Door(binary, source)
caller = Caller("socket", door)
try:
    with open(door.path("DOOR.SYS"), "wb") as f:
        f.write(("\r\n".join(LINES) + "\r\n").encode())
    caller.start([door.dir + "/"])
    # The title screen has a RIP version for the caller and an ANSI one that
    # the sysop sees beside it.
    if checks.see(door, "Many hands, one tale", timeout=3, what="the title screen's text version"):
        door.send(" ")
    for text, key in (("QuilMoot Documentation", "Q"), ("join in on the fun", "y"),
                      ("Welcome, Ann Writer!", " "), ("Multinode messaging is", " "),
                      ("Important Warning!", "Q")):
        if door.wait_for(text, timeout=3):
            door.send(key)
    if checks.see(door, "Main Menu", timeout=3, what="the main menu's frame on the sysop's screen"):
        door.settle()
        screen = door.screen_text()
        for item in ("Read An Entry", "Add to an Entry", "Make a New Entry", "View Docs",
                     "Quit the Door"):
            checks.check(item in screen, "the sysop sees the item %r" % item)
        checks.check("Status/Error Messages" in screen, "and the status window")
        door.send("V")
    if checks.see(door, "QuilMoot Documentation", timeout=3, what="the documentation window"):
        door.send("Q")
    if checks.see(door, "Main Menu", timeout=3):
        door.settle()
        door.send("Q")
    checks.check(door.exit_status(5) == 10, "a normal end: exit status 10")
    caller.settle(0.3)
    checks.check(b"!|" in caller.received, "the caller was sent RIP graphics")
    checks.check(drop_file_line(door, 20) == b"RIP",
                 "DOOR.SYS keeps RIP (%r)" % drop_file_line(door, 20))
finally:
    caller.close()
    door.close()
checks.finish()
