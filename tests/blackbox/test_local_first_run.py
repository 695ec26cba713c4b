"""A sysop's first local session in a fresh game directory."""
import struct

from harness import Checks, Door, arguments, first_visit

binary, source = arguments()
checks = Checks("local first run")
door = Door(binary, source)
try:
    door.start(["-local"])
    checks.see(door, "Configuration information:")
    for line in ("Timeout:  300", "Sysop Name:  Your Sysop", "BBS Name:  The Demo Board",
                 "Users may start stories:  TRUE", "Logfile active:  TRUE",
                 "Anonymous entries are:  allowed", "Passwords expire in:  72 hours",
                 "Active nodes:  10"):
        checks.see(door, line, timeout=1, what="summary line %r" % line)
    checks.see(door, "Quilmoot -- Running in Local Mode")
    first_visit(door, checks)

    # The new player's record: a count of 1 and slot 0 named John Smith.
    try:
        with open(door.path("USERS.IDX"), "rb") as f:
            data = f.read()
    except OSError:
        data = b""
    ok = (len(data) == 2 + 555 and struct.unpack_from("<h", data, 0)[0] == 1
          and data[2] == 1 and data[5:16] == b"John Smith\0")
    checks.check(ok, "USERS.IDX holds the new player John Smith")
finally:
    door.close()
checks.finish()
