"""Where the door looks for its files: the drop-file directory as the
configuration's second place, and a program that was renamed."""
import os
import shutil
import time

from harness import Checks, Door, arguments

binary, source = arguments()
checks = Checks("start-up paths")
door = Door(binary, source)
try:
    # No QUILMOOT.CFG beside the program, one in the drop-file directory
    # (found in any letter case).
    node = door.path("node-1")
    os.mkdir(node)
    shutil.move(door.path("QUILMOOT.CFG"), os.path.join(node, "quilmoot.cfg"))
    with open(os.path.join(node, "quilmoot.cfg"), "a") as f:
        f.write("BBSNAME Board Of Node One\r\nMAXNODES 0\r\n")
    door.start(["-local", node + "/"])
    checks.see(door, "BBS Name:  Board Of Node One", what="QUILMOOT.CFG read from the drop-file directory")
    checks.see(door, "Active nodes:  0 (multinode messaging off)", timeout=1)
    checks.see(door, "Your name? ", timeout=1)
    door.send("\r")
    checks.check(door.exit_status(3) == 5, "empty name: exit status 5")

    # The game directory is found from the program's name; a renamed
    # program cannot find it.
    shutil.copy(door.program, door.path("storydoor"))
    door.start(["-local"], program="./storydoor")
    checks.see(door, "Error!  Can't parse command-line!  Have you renamedthe game?")
    status = door.exit_status(6)
    checks.check(status == 255, "renamed program: exit status 255 (got %r)" % status)
    checks.check(time.monotonic() - door.started >= 2.5, "after a 3-second pause")

    # A game directory of more than 100 characters is refused.
    deep = os.path.join(door.dir, "d" * (101 - len(door.dir)))
    os.mkdir(deep)
    shutil.copy(door.program, os.path.join(deep, "quilmoot"))
    door.start(["-local"], program=os.path.join(deep, "quilmoot"))
    checks.see(door, "Warning:  you specified the following path for game data:")
    checks.see(door, "This path is longer than this program can handle.", timeout=1)
    # The path is wider than the screen: read it across the wrapped rows.
    checks.check(deep + "/" in "".join(door.screen.display), "the path is shown")
    checks.see(door, "you find these instructions confusing.", timeout=1)
    status = door.exit_status(6)
    checks.check(status == 255, "too long a game directory: exit status 255 (got %r)" % status)
    checks.check(time.monotonic() - door.started >= 2.5, "after a 3-second pause")
finally:
    door.close()
checks.finish()
