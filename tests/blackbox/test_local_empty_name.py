"""A local login without a name ends the door before the kit starts; a
name of blanks alone is asked for again."""
from harness import Checks, Door, arguments

binary, source = arguments()
checks = Checks("local empty name")
door = Door(binary, source)
try:
    door.start(["LOCAL"])
    checks.see(door, "Your name? ")
    door.send("   \r")
    checks.see(door, "A name needs a letter; please type it again.")
    # Digits and punctuation are not taken into the name field.
    door.send("12!.\r")
    checks.check(door.exit_status(3) == 5, "an empty name exits with status 5")
finally:
    door.close()
checks.finish()
