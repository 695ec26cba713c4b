"""A player who comes back on the same day is greeted as such."""
from harness import Checks, Door, arguments, first_visit

binary, source = arguments()
checks = Checks("local second run")
door = Door(binary, source)
try:
    door.start(["-local"])
    first_visit(door, checks)

    door.start(["-local"])
    checks.see(door, "Your name? ")
    door.send("john SMITH\r")
    # The title screen waits for a key once it is shown; a space is harmless otherwise.
    door.send(" ")
    checks.see(door, "Welcome, John Smith!", timeout=3)
    checks.see(door, "You have been on today.", timeout=2)
    checks.check("Would you like to join" not in door.screen_text(),
                 "a known player is not asked to join again")
finally:
    door.close()
checks.finish()
