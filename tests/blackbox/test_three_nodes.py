"""Three doors on nodes 1, 2 and 3 of one BBS talk to each other: arrival
notices shown at an idle Main Menu, a private message, a page from the
group chat, a group chat of two, a node killed without a word and dropped
at the next send, records no node sends refused, and a leaving notice."""
import os
import signal
import socket
import struct
import time

from harness import Checks, Door, arguments

RECORD = struct.Struct("<Bh36shi510s")  # USERS.IDX: in_use, slot, name, daily_count, last_on, marks
MESSAGE = struct.Struct("<hhhB36s256s")  # a node message: 299 bytes
ESCAPE = "\x1b"  # the kit's default key that closes a message box
CTRL_E, CTRL_O, CTRL_T = "\x05", "\x0f", "\x14"
NAMES = {1: "Ann Writer", 2: "Bob Reader", 3: "Cat Teller"}


def database(names):
    data = struct.pack("<h", len(names))
    now = int(time.time())
    for slot, name in enumerate(names):
        data += RECORD.pack(1, slot, name.encode(), 0, now, b"")
    return data


def to_main_menu(door, checks, node):
    door.start(["-local", "-N:%d" % node])
    checks.see(door, "Your name? ")
    door.send(NAMES[node] + "\r")
    if checks.see(door, "Many hands, one tale", timeout=3, what="node %d: title screen" % node):
        door.send(" ")
    checks.see(door, "Welcome, %s!" % NAMES[node], timeout=3)
    door.send(" ")
    if checks.see(door, "Multinode messaging is", timeout=3, what="node %d: multinode notice" % node):
        door.send(" ")
    if checks.see(door, "Important Warning!", timeout=3):
        door.send("Q")
    checks.see(door, "Main Menu", timeout=3, what="node %d reaches the Main Menu" % node)


def box(door, checks, text, node, what=None):
    """A message box with `text` shows by itself, and Escape closes it."""
    shown = checks.see(door, text, timeout=3, what=what or "node %d shows %r" % (node, text))
    if shown:
        checks.see(door, "Hit 'Escape' to continue.", timeout=1,
                   what="node %d: the box names its key" % node)
        door.send(ESCAPE)
        door.settle(0.3)
        checks.check(text not in door.screen_text(), "node %d: Escape closes the box" % node)


def menu_rows(door):
    """Rows 1 to 23: the status line below names the own caller."""
    return "\n".join(door.screen.display[:23])


def send_raw(door, node, data):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    try:
        s.connect(os.path.join(door.socket_dir(), "MSGPIPE.%d" % node))
        s.send(data)
    finally:
        s.close()


binary, source = arguments()
checks = Checks("three nodes")
node1 = Door(binary, source)
node2 = Door(binary, source, node_of=node1)
node3 = Door(binary, source, node_of=node1)
try:
    with open(node1.path("USERS.IDX"), "wb") as f:
        f.write(database([NAMES[1], NAMES[2], NAMES[3]]))

    # Node 2 first; records that no node sends reach it and are refused.
    to_main_menu(node2, checks, 2)
    good = MESSAGE.pack(299, 3, 9, 0, b"Intruder", b"not from a node")
    send_raw(node2, 2, good[:298])
    send_raw(node2, 2, struct.pack("<h", 300) + good[2:])
    send_raw(node2, 2, good)  # type 9
    checks.see(node2, "Node message dropped: 298 bytes, not 299.", timeout=3)
    checks.see(node2, "Node message dropped: length field 300, not 299.", timeout=1)
    checks.see(node2, "Node message dropped: unknown type 9.", timeout=1)
    node2.send(CTRL_O)
    checks.see(node2, "No one else is online!", timeout=3,
               what="node 2 goes on, and learnt nobody from the refused records")
    node2.send(" ")
    checks.see(node2, "Main Menu", timeout=3)

    to_main_menu(node3, checks, 3)
    box(node2, checks, "Cat Teller has entered the door on node 3.", 2)

    # Node 1 arrives: the idle Main Menus of nodes 2 and 3 show it at once.
    to_main_menu(node1, checks, 1)
    box(node2, checks, "Ann Writer has entered the door on node 1.", 2,
        what="node 2 sees node 1's arrival at its Main Menu without a key")
    box(node3, checks, "Ann Writer has entered the door on node 1.", 3)

    # Node 1 sends node 3 a private message.
    node1.send(CTRL_E)
    checks.see(node1, "    2             Bob Reader", timeout=3, what="node 1 lists node 2")
    checks.see(node1, "    3             Cat Teller", timeout=1, what="node 1 lists node 3")
    checks.check("Ann Writer" not in menu_rows(node1), "node 1 is not in its own list")
    checks.see(node1, "to abort:", timeout=1)
    node1.send("3\r")
    checks.see(node1, "Type message now.  Enter on blank line to abort.", timeout=3)
    node1.send("Meet me in chat later, Cat.\r")
    checks.see(node1, "Message Sent!", timeout=3)
    checks.see(node3, "Received from Ann Writer on node 1:", timeout=3)
    box(node3, checks, "Meet me in chat later, Cat.", 3)
    checks.see(node1, "Main Menu", timeout=3)

    # Node 2 pages node 3 from the group chat.
    node2.send(CTRL_T)
    checks.see(node2, "Chat: /QUIT exits, /PAGE others, or see /WHO is online", timeout=3)
    box(node1, checks, "Bob Reader has entered chat.  Hit Ctrl-T to join!", 1)
    box(node3, checks, "Bob Reader has entered chat.  Hit Ctrl-T to join!", 3)
    node2.send("/page\r")
    checks.see(node2, "Enter node to page, or 'Enter' to abort:", timeout=3)
    node2.send("3\r")
    checks.see(node2, "Cat Teller has been paged.", timeout=3)
    box(node3, checks, "Bob Reader wants to chat with you.  Press Ctrl-T to join chat.", 3)
    node2.send("/QUIT\r")
    box(node1, checks, "Bob Reader has left chat.", 1)
    box(node3, checks, "Bob Reader has left chat.", 3)
    checks.see(node2, "Main Menu", timeout=3)

    # Nodes 1 and 3 chat.
    node1.send(CTRL_T)
    checks.see(node1, "Ann Writer: ", timeout=3)
    box(node2, checks, "Ann Writer has entered chat.  Hit Ctrl-T to join!", 2)
    checks.see(node3, "Ann Writer has entered chat.  Hit Ctrl-T to join!", timeout=3)
    node3.send(ESCAPE)
    node3.settle(0.3)
    node3.send(CTRL_T)
    checks.see(node1, "Cat Teller has joined you in chat.", timeout=3)
    checks.see(node3, "Ann Writer is also in chat.", timeout=3)
    box(node2, checks, "Cat Teller has entered chat.  Hit Ctrl-T to join!", 2)
    lines = [(node1, node3, "Ann Writer", "Hello Cat, how is the story going?"),
             (node3, node1, "Cat Teller", "Slowly, the dragon will not behave."),
             (node1, node3, "Ann Writer", "Dragons never do."),
             (node3, node1, "Cat Teller", "I will give it a sandwich.")]
    for sender, receiver, name, line in lines:
        sender.send(line + "\r")
        checks.see(receiver, "%s: %s" % (name, line), timeout=3)
    node1.send("/quit\r")
    checks.see(node3, "Ann Writer has left chat.", timeout=3)
    box(node2, checks, "Ann Writer has left chat.", 2)
    checks.see(node1, "Main Menu", timeout=3)
    node3.send("/quit\r")
    box(node1, checks, "Cat Teller has left chat.", 1)
    box(node2, checks, "Cat Teller has left chat.", 2)
    checks.see(node3, "Main Menu", timeout=3)

    # Node 3 is killed; node 1's next send to it empties its entry.
    os.kill(node3.pid, signal.SIGKILL)
    checks.check(node3.exit_status(5) == -signal.SIGKILL, "node 3 is killed")
    node1.send(CTRL_E)
    checks.see(node1, "    3             Cat Teller", timeout=3,
               what="node 1 does not know yet that node 3 is gone")
    node1.send("3\r")
    checks.see(node1, "Type message now.", timeout=3)
    node1.send("Are you still there?\r")
    checks.see(node1, "Message Sent!", timeout=3)
    checks.see(node1, "Main Menu", timeout=3)
    node1.send(CTRL_O)
    checks.see(node1, "    2             Bob Reader", timeout=3)
    checks.check("Cat Teller" not in menu_rows(node1), "node 3 is gone from node 1's list")
    node1.send(" ")
    checks.see(node1, "Main Menu", timeout=3)

    # Node 1 leaves; node 2 is told and forgets it.
    node1.send("Q")
    checks.check(node1.exit_status(5) == 10, "node 1 ends with exit status 10")
    box(node2, checks, "Ann Writer is leaving the door.", 2)
    node2.send(CTRL_O)
    # Node 2 has sent nothing to node 3 since it was killed, so still lists it.
    checks.see(node2, "    3             Cat Teller", timeout=3)
    checks.check("Ann Writer" not in menu_rows(node2), "node 2 forgot node 1")
    node2.send(" ")
    checks.see(node2, "Main Menu", timeout=3)
    node2.send("Q")
    checks.check(node2.exit_status(5) == 10, "node 2 ends with exit status 10")
    left = sorted(n for n in os.listdir(node1.socket_dir()) if n.startswith("MSGPIPE"))
    checks.check(left == ["MSGPIPE.3"], "only the killed node left its socket (%r)" % left)
finally:
    node3.close()
    node2.close()
    node1.close()
checks.finish()
