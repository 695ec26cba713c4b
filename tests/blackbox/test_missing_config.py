"""Without QUILMOOT.CFG the door explains what to do and ends with 255."""
import os
import time

from harness import Checks, Door, arguments

binary, source = arguments()
checks = Checks("missing configuration")
door = Door(binary, source)
try:
    os.remove(door.path("QUILMOOT.CFG"))
    door.start(["-local"])
    for line in ("Couldn't find QUILMOOT.CFG!",
                 "Your QuilMoot distribution archive should come with a sample configuration",
                 "file called SAMPLE.CFG.  Please rename this file to QUILMOOT.CFG, or create",
                 "a new QUILMOOT.CFG using your favorite text editor.",
                 "Pausing 10 seconds for error...."):
        checks.see(door, line, timeout=2)
    status = door.exit_status(15)
    elapsed = time.monotonic() - door.started
    checks.check(status == 255, "exit status 255 (got %r)" % status)
    checks.check(elapsed >= 9.5, "the door pauses 10 seconds first (%.1f s)" % elapsed)
    checks.check("Your name?" not in door.screen_text(), "no local login without a configuration")
finally:
    door.close()
checks.finish()
