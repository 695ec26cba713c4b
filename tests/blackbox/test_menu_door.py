"""The C++ example door: its popup menu, the bulletin as a display file (the
ANSI version for an ANSI caller, the text one when that is all there is),
and a note written in the editor and kept in NOTES.TXT.
Run as: test_menu_door.py <quilmoot binary> <source dir>; the example door
is looked for next to the quilmoot binary."""
import os

from harness import Checks, Door, arguments

binary, source = arguments()
checks = Checks("menu door")
door = Door(os.path.join(os.path.dirname(os.path.abspath(binary)), "menu-door"), source,
            program_name="menu-door")
try:
    with open(door.path("BULLETIN.ASC"), "w") as f:
        f.write("Plain bulletin.\r\n")
    with open(door.path("BULLETIN.ANS"), "w") as f:
        f.write("\x1b[1;33mThe pumps are fixed.\x1b[0m\r\n")
    door.start(["-local"])
    checks.see(door, "Main Menu", what="the popup menu is drawn")
    checks.see(door, "Write a note", timeout=1)
    door.send("r")
    checks.see(door, "The pumps are fixed.", what="R shows the bulletin's ANSI version")
    checks.check("Plain bulletin." not in door.screen_text(), "and not the text version")
    door.send(" ")
    checks.see(door, "Main Menu", what="a key goes back to the menu")

    os.remove(door.path("BULLETIN.ANS"))
    door.send("r")
    checks.see(door, "Plain bulletin.", what="without an ANSI version, the text one")
    door.send(" ")
    os.remove(door.path("BULLETIN.ASC"))
    door.send("r")
    checks.see(door, "There is no bulletin today.", what="no bulletin at all is said plainly")
    door.send(" ")

    door.send("w")
    checks.see(door, "Write a note; Esc, then S to save", what="W opens the editor")
    door.send("Lunch at noon\rBring cake")
    checks.see(door, "Bring cake", timeout=2)
    door.send("\x1b")
    door.send("s")
    checks.see(door, "Thank you: 2 lines kept.", what="Esc S saves the note")
    with open(door.path("NOTES.TXT")) as f:
        notes = f.read()
    checks.check(notes.endswith(":\n  Lunch at noon\n  Bring cake\n"),
                 "NOTES.TXT holds the note as typed (got %r)" % notes)
    door.send(" ")

    door.send("w")
    checks.see(door, "Write a note", timeout=2)
    door.send("forget me")
    door.send("\x1b")
    door.send("a")
    checks.see(door, "Nothing was saved.", what="Esc A throws the note away")
    door.send(" ")
    checks.check(open(door.path("NOTES.TXT")).read() == notes, "NOTES.TXT is unchanged")

    checks.see(door, "Main Menu", timeout=2)
    door.send("q")
    status = door.exit_status(5)
    checks.check(status == 0, "Q ends the door with exit status 0 (got %r)" % status)
finally:
    door.close()
checks.finish()
