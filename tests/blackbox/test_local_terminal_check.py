"""A caller whose drop file says no ANSI: the door asks, offers its test
screen, refuses a terminal without ANSI, and writes the drop file back with
the terminal flag it read, whatever the caller answered."""
import os

from harness import Caller, Checks, Door, arguments

# DOOR.SYS in its short form: name, port, speed, minutes, graphics.  A local
# session always has ANSI, so the caller is a remote one at 38400 bps on the
# line the BBS leaves open as descriptor 9, a loopback connection (the test
# answers for the caller at the console).
DROP_FILE = b"ANN WRITER\r\n9\r\n38400\r\n60\r\nM\r\n"


def graphics_line(door):
    with open(door.path("DOOR.SYS"), "rb") as f:
        return f.read().split(b"\r\n")[4]


def ask(door, checks):
    with open(door.path("DOOR.SYS"), "wb") as f:
        f.write(DROP_FILE)
    caller = Caller("socket", door)
    callers.append(caller)
    caller.start([door.dir + "/"])
    checks.see(door, "Does your terminal program support ANSI?")
    checks.see(door, "(D)on't Know!", timeout=1)


binary, source = arguments()
checks = Checks("terminal check")
door = Door(binary, source)
callers = []
try:
    # "Don't know": the test screen draws TOP above BOTTOM with cursor moves.
    ask(door, checks)
    door.send("D")
    checks.see(door, "We will now test your terminal's ANSI support.")
    checks.see(door, "Does the word TOP appear above the word BOTTOM (y/n)? ", timeout=1)
    rows = door.screen.display
    checks.check(rows[0].startswith("NOTE:  This door does not require a color monitor, but it WILL NOT work"),
                 "the note starts at the top of a cleared screen")
    checks.check(rows[7][40:43] == "TOP" and rows[8][39:45] == "BOTTOM",
                 "TOP at row 8, column 41 and BOTTOM at row 9, column 40")
    checks.check(rows[11].startswith("I have just drawn the words TOP and BOTTOM on the screen."),
                 "the question follows two lines below the cursor at row 10")
    door.send("N")
    checks.see(door, "Sorry, but Quilmoot requires ANSI.  Hope you can join us soon!", timeout=2)
    checks.see(door, "< Press a Key >", timeout=1)
    door.send(" ")
    checks.check(door.exit_status(5) == 10, "the refusal ends with exit status 10")
    checks.check(not os.path.exists(door.path("USERS.IDX")), "a refused caller never joins")

    # "Yes": the session goes on, and the drop file keeps the flag it had.
    ask(door, checks)
    door.send("Y")
    if checks.see(door, "Many hands, one tale", timeout=3, what="the title screen follows"):
        door.send(" ")
    if checks.see(door, "QuilMoot Documentation", timeout=3):
        door.send("Q")
    checks.see(door, "Would you like to join in on the fun?", timeout=3)
    door.send("y")
    checks.see(door, "Welcome, Ann Writer!", timeout=3)
    door.send(" ")
    if checks.see(door, "Multinode messaging is", timeout=3):
        door.send(" ")
    if checks.see(door, "Important Warning!", timeout=3):
        door.send("Q")
    if checks.see(door, "Main Menu", timeout=3):
        door.send("Q")
    checks.check(door.exit_status(5) == 10, "a normal end: exit status 10")
    checks.check(graphics_line(door) == b"M",
                 "DOOR.SYS is written back without ANSI, as it was read (%r)" % graphics_line(door))
finally:
    for caller in callers:
        caller.close()
    door.close()
checks.finish()
