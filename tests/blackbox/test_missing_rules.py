"""Without BBSRULE.TXT the door shows no rules window and goes on to the
main menu."""
import os

from harness import Checks, Door, arguments

binary, source = arguments()
checks = Checks("missing rules file")
door = Door(binary, source)
try:
    os.remove(door.path("BBSRULE.TXT"))
    door.start(["-local"])
    checks.see(door, "Your name? ")
    door.send("Ann Writer\r")
    for text, key in (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
                      ("join in on the fun", "y"), ("Welcome,", " "),
                      ("Multinode messaging is", " ")):
        if checks.see(door, text, timeout=3):
            door.send(key)
    checks.see(door, "Main Menu", timeout=3, what="the main menu follows the multinode notice")
    checks.check("Important Warning!" not in door.screen_text() and
                 "(Q)uit" not in door.screen_text(), "no window is shown for the rules")
    door.send("Q")
    checks.check(door.exit_status(5) == 10, "a normal end leaves with exit status 10")
finally:
    door.close()
checks.finish()
