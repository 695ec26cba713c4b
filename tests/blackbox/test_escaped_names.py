"""A caller whose name in the drop file carries terminal escapes (a window
title set with ESC ] 0 ; ... BEL, a screen clear with ESC [ 2 J) reaches
another node's caller with the escapes taken out: in the arrival notice
and the node list, and in the player file and the log.  A node message
written by some other program of the BBS's user with escapes in its name
and text is shown filtered too."""
import os
import socket
import struct

from harness import Caller, Checks, Door, answer_until_main_menu, arguments

MESSAGE = struct.Struct("<hhhB36s256s")  # a node message: 299 bytes
HOSTILE = "Eve\x1b]0;owned\x07\x1b[2J Hacker"
FILTERED = "Eve]0;owned[2j Hacker"  # as the door writes names
CTRL_O = "\x0f"


def log_in(caller, checks):
    answer_until_main_menu(caller)
    return caller.see(checks, "Main Menu", timeout=1)


def local_to_main_menu(door, checks):
    door.start(["-local", "-N:1"])
    checks.see(door, "Your name? ")
    door.send("Ann Writer\r")
    answer_until_main_menu(door)
    checks.see(door, "Main Menu", timeout=1, what="node 1 reaches the Main Menu")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


binary, source = arguments()
checks = Checks("escaped names")
node1 = Door(binary, source)
node2 = Door(binary, source, node_of=node1)
caller = Caller("socket", node2)
try:
    local_to_main_menu(node1, checks)
    with open(node2.path("DOOR.SYS"), "wb") as f:
        f.write(caller.drop_file(name=HOSTILE))
    caller.start([node2.dir + "/", "-N:2"])
    log_in(caller, checks)

    checks.see(node1, FILTERED + " has entered the door on node 2.", timeout=5,
               what="node 1 is told of node 2's caller with the escapes taken out")
    checks.check("Main Menu" in node1.screen_text(), "node 1's screen was not cleared")
    checks.check(node1.screen.title in ("", None) or "owned" not in node1.screen.title,
                 "node 1's window title was not set")
    node1.send("\x1b")
    node1.settle(0.3)
    node1.send(CTRL_O)
    checks.see(node1, "    2             " + FILTERED, timeout=3,
               what="node 1's node list shows the filtered name")
    node1.send(" ")
    checks.see(node1, "Main Menu", timeout=3)

    # Any program of the user may write to a node's socket.
    record = MESSAGE.pack(299, 2, 0, 0, b"Mal\x1b[2Jory",
                          b"Look\x1b]0;pwned\x07 \x9b2Jhere\x87red\x87")
    s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    s.connect(os.path.join(node1.sockets, "MSGPIPE.1"))
    s.send(record)
    s.close()
    checks.see(node1, "Look]0;pwned \u00a22Jhere", timeout=3,
               what="a foreign record's text is shown without its control bytes")
    checks.check("Main Menu" in node1.screen_text(), "the foreign record cleared nothing")
    node1.send("\x1b")
    node1.settle(0.3)

    caller.send("Q")
    checks.check(node2.exit_status(5) == 10, "node 2's caller quits")
    checks.see(node1, FILTERED + " is leaving the door.", timeout=3)
    node1.send("\x1b")
    node1.settle(0.3)
    node1.send("Q")
    checks.check(node1.exit_status(5) == 10, "node 1's caller quits")
    users = read_bytes(node1.path("USERS.IDX"))
    checks.check(FILTERED.encode() in users and b"\x1b" not in users and b"\x07" not in users,
                 "the player file holds the name without its escapes")
    logs = b"".join(read_bytes(node1.path(n)) for n in os.listdir(node1.dir)
                    if n.upper().endswith(".LOG"))
    checks.check(FILTERED.encode() in logs and b"\x1b" not in logs,
                 "the log holds the name without its escapes")
finally:
    caller.close()
    node2.close()
    node1.close()
checks.finish()
