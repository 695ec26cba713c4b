"""The sysop (-EDIT) renames, exports and deletes a story."""
import os
import time

from harness import Checks, Door, arguments
from test_stories import end_editor, enter

binary, source = arguments()
checks = Checks("sysop mode")
door = Door(binary, source)
try:
    enter(door, checks, "Ann Writer")
    door.send("N")
    checks.see(door, "Enter Story Name Now")
    door.send("The Cave\rN")
    checks.see(door, "Make This Entry Anonymously?")
    door.send("N")
    door.send("It was dark.\r")
    end_editor(door, "S")
    checks.see(door, "Main Menu", timeout=3)
    door.send("Q")
    door.exit_status(5)

    enter(door, checks, "Sam Sysop", ("-local", "-EDIT"))
    checks.see(door, "Sysop Options", timeout=3, what="sysop mode offers the sysop menu")
    door.send("S")
    checks.see(door, "Sysop Menu")
    door.send("RA")
    checks.see(door, "Confirmation?")
    door.send("Y")
    checks.see(door, "Enter Story Name Now")
    door.send("THE CAVE\r")
    checks.see(door, 'Sorry, we already have a story called "THE CAVE"!',
               what="its own title in other letter case is refused")
    door.send("The Deep Cave\r")
    time.sleep(0.3)
    with open(door.path("cave.txt"), "wb") as f:
        f.write(b"keep me")
    door.send("EA")
    checks.see(door, "File to Make (Enter aborts):")
    door.send("cave.txt\r")
    checks.see(door, "Overwrite existing file?", what="an existing file is not replaced unasked")
    door.send("N")
    time.sleep(0.3)
    checks.check(open(door.path("cave.txt"), "rb").read() == b"keep me", "No keeps the file")
    checks.see(door, "File to Make (Enter aborts):", what="No asks for another name")
    door.send("cave.txt\r")
    checks.see(door, "Overwrite existing file?")
    door.send("Y")
    checks.see(door, "Story exported successfully!", timeout=3)
    door.send("DA")
    checks.see(door, "Confirmation?")
    door.send("Y")
    time.sleep(0.3)
    door.send("Q")
    checks.see(door, "Main Menu")
    door.send("Q")
    checks.check(door.exit_status(5) == 10, "the sysop leaves")

    exported = open(door.path("cave.txt"), "rb").read()
    checks.check(exported.startswith(b" " * 29 + b"The Deep Cave\r\n\r\n"), "the renamed title is centred")
    checks.check(b"\x88" not in exported and b"Entry by Ann Writer, made on" in exported,
                 "the export has no colour codes")
    checks.check(not os.path.exists(door.path("STY1.DAT")), "the deleted story's file is gone")
    with open(door.path("STYINDEX.DAT"), "rb") as f:
        index = f.read()
    checks.check(index[2] == 0 and index[0:2] == b"\0\0", "the number is free and the count is 0")
finally:
    door.close()
checks.finish()
