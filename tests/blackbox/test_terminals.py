"""Today's terminals at the door.  Telnet callers that call themselves
XTERM and SYNCTERM, a caller on the door's standard I/O pty with
TERM=xterm, and a dumb terminal that answers nothing:
  - every clear screen leaves the cursor at home (the first text after a
    clear is drawn at row 1, column 1, unless the door moves the cursor);
  - DEL erases backwards for the xterm callers and deletes under the cursor
    for SYNCTERM;
  - End, Delete, Home, Insert, PgUp and PgDn in their xterm forms act in the
    story-name field and in the editor, and none of their bytes is typed;
  - CR NUL and CR LF are each one Enter, on a socket and on a pty;
  - the terminal is asked once (RIP and the cursor position together), and a
    dumb terminal gets the door's own ANSI question after that one wait."""
import os

from harness import COLUMNS, ROWS, Checks, Door, arguments, pyte
from telnet_terminal import HomeWatch, TelnetTerminal

RIP_QUERY, POSITION_QUERY = b"\x1b[!", b"\x1b[6n"

# xterm's editing keys, and a BBS terminal's.
XTERM = {"home": b"\x1b[1~", "end": b"\x1b[4~", "delete": b"\x1b[3~", "insert": b"\x1b[2~",
         "pgup": b"\x1b[5~", "pgdn": b"\x1b[6~", "end_f": b"\x1b[F", "home_o": b"\x1bOH"}
DEL, BACKSPACE = b"\x7f", b"\x08"


def log_in(terminal, checks):
    for text, key in (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
                      ("join in on the fun", "y"), ("Welcome,", " "),
                      ("Multinode messaging is", " "), ("Important Warning!", "Q")):
        if terminal.wait_for(text, timeout=4):
            terminal.send(key)
    return checks.check(terminal.wait_for("Main Menu", timeout=5), "the caller reaches the menu")


def keys_of(parts):
    return b"".join(p.encode() if isinstance(p, str) else p for p in parts)


def write_story(terminal, checks, title_keys, editor_keys, what):
    """Starts a story with the keys given for its name and its first entry."""
    terminal.send("N")
    if not checks.check(terminal.wait_for("Enter Story Name Now"), what + ": the name is asked"):
        return
    terminal.send(keys_of(title_keys), pause=0.3)
    for question in ("Password-protect this story?", "Make This Entry Anonymously?"):
        if terminal.wait_for(question, timeout=3):
            terminal.send("N")
    if not checks.check(terminal.wait_for("Enter Up to 50 Lines"), what + ": the editor opens"):
        return
    for part in editor_keys:
        terminal.send(part.encode() if isinstance(part, str) else part, pause=0.1)
    terminal.send("\x1b")
    terminal.settle(0.2)
    if checks.check(terminal.wait_for("(C)ontinue, (A)bort, (S)ave, (R)edraw", timeout=2),
                    what + ": a lone Escape opens the editor's menu"):
        terminal.send("S")
    checks.check(terminal.wait_for("Main Menu", timeout=5), what + ": the entry is saved")


def stored(door):
    with open(door.path("STYINDEX.DAT"), "rb") as f:
        index = f.read()
    title = index[3:3 + 40].split(b"\0")[0]  # the count, then in_use and the name
    with open(door.path("STY1.DAT"), "rb") as f:
        story = f.read()
    entry = story.split(b"\r\n\r\n", 1)[-1]
    return title, entry


def check_story(door, checks, what, title, lines):
    got_title, entry = stored(door)
    checks.check(got_title == title, "%s: the story's name is %r (%r)" % (what, title, got_title))
    expected = b"".join(line + b"\r\n" for line in lines)
    checks.check(entry.startswith(expected), "%s: the entry is %r (%r)" % (what, expected, entry[:80]))


def check_clears(screen, checks, what):
    checks.check(screen.clears > 0 and not screen.misplaced,
                 "%s: every clear leaves the cursor at home (%d clears, text after them at %r)"
                 % (what, screen.clears, screen.misplaced[:3]))


def telnet_caller(binary, source, checks, terminal_type, erase, delete_key, title_keys,
                  editor_keys, lines):
    what = terminal_type
    door = Door(binary, source)
    terminal = TelnetTerminal(door, terminal_type)
    try:
        with open(door.path("DOOR32.SYS"), "wb") as f:
            f.write(terminal.drop_file())
        for name in ("STYINDEX.DAT", "STY1.DAT", "USERS.IDX"):
            if os.path.exists(door.path(name)):
                os.remove(door.path(name))
        terminal.start([door.dir + "/"])
        if not log_in(terminal, checks):
            return
        write_story(terminal, checks, title_keys, editor_keys, what)
        check_story(door, checks, what, b"abc", lines)
        check_clears(terminal.screen, checks, what)
        terminal.send("Q")
        door.exit_status(5)
    finally:
        terminal.close()
        door.close()


def pty_caller(binary, source, checks):
    """The door on its own pty (-STDIO), as a host runs it, with TERM=xterm."""
    what = "pty, TERM=xterm"
    door = Door(binary, source)
    try:
        with open(door.path("DOOR.SYS"), "wb") as f:
            f.write(b"ANN WRITER\r\n0\r\n38400\r\n60\r\nG\r\n")
        for name in ("STYINDEX.DAT", "STY1.DAT", "USERS.IDX"):
            if os.path.exists(door.path(name)):
                os.remove(door.path(name))
        door.start(["-STDIO", door.dir + "/"], env={"TERM": "xterm"})
        door.screen = HomeWatch(COLUMNS, ROWS)
        door.stream = pyte.ByteStream(door.screen)

        class OnThePty:
            def send(self, keys, pause=0.05):
                door.send(keys)
                door.settle(pause)

            def wait_for(self, text, timeout=5.0):
                return door.wait_for(text, timeout)

            def settle(self, seconds):
                door.settle(seconds)

        terminal = OnThePty()
        if not log_in(terminal, checks):
            return
        write_story(terminal, checks,
                    ["abd", XTERM["end_f"], XTERM["delete"], DEL, "c", "\r\0"],
                    ["one", XTERM["home"], XTERM["pgup"], XTERM["pgdn"], XTERM["end"], "\r\0",
                     "two", DEL, "o\r\n", "three"],
                    what)
        check_story(door, checks, what, b"abc", [b"one", b"two", b"three"])
        check_clears(door.screen, checks, what)
        door.send("Q")
        door.exit_status(5)
    finally:
        door.close()


def dumb_terminal(binary, source, checks):
    """A telnet client that names no terminal and answers no query."""
    what = "dumb terminal"
    door = Door(binary, source)
    terminal = TelnetTerminal(door, None, answers=False)
    try:
        with open(door.path("DOOR32.SYS"), "wb") as f:
            f.write(terminal.drop_file(emulation=0))
        terminal.start([door.dir + "/"])
        asked = terminal.wait_for("Does your terminal program support ANSI?", timeout=5)
        checks.check(asked, what + ": the door asks about ANSI itself")
        sent = bytes(terminal.received)
        question = sent.find(b"Does your terminal")
        checks.check(sent.count(RIP_QUERY) == 1 and sent.count(POSITION_QUERY) == 1,
                     what + ": RIP and the cursor position are asked once each")
        checks.check(0 <= sent.find(RIP_QUERY) < sent.find(POSITION_QUERY) < question,
                     what + ": both questions went before the door's own, RIP first")
        terminal.send("N")
        terminal.wait_for("requires ANSI", timeout=3)
        terminal.send(" ")
        checks.check(door.exit_status(5) == 10, what + ": a terminal without ANSI is turned away")
    finally:
        terminal.close()
        door.close()


def main():
    binary, source = arguments()
    checks = Checks("terminals")
    print("a telnet caller reporting XTERM:")
    telnet_caller(binary, source, checks, "XTERM", DEL, XTERM["delete"],
                  ["abd", XTERM["end_f"], XTERM["home"], XTERM["insert"], XTERM["pgup"],
                   XTERM["pgdn"], XTERM["delete"], XTERM["end"], DEL, "c\r\0"],
                  # "hellox": Home and Delete take the h, End goes back, DEL
                  # erases the x; the arrows' xterm forms move, never type.
                  ["hellox", XTERM["home"], XTERM["delete"], XTERM["end"], DEL,
                   XTERM["insert"], XTERM["insert"], XTERM["pgup"], XTERM["pgdn"],
                   XTERM["home_o"], XTERM["end_f"], "!\r\n", "next"],
                  [b"ello!", b"next"])
    checks.unblock()
    print("a telnet caller reporting SYNCTERM:")
    telnet_caller(binary, source, checks, "SYNCTERM", BACKSPACE, DEL,
                  ["abd", BACKSPACE, "c\r"],
                  # DEL deletes under the cursor: Home, DEL takes the h;
                  # ESC [ K is this terminal's End; Backspace erases the x.
                  ["hellox", b"\x1b[H", DEL, b"\x1b[K", BACKSPACE, "!\r", "next"],
                  [b"ello!", b"next"])
    checks.unblock()
    print("a caller on the door's standard I/O pty:")
    pty_caller(binary, source, checks)
    checks.unblock()
    print("a dumb terminal:")
    dumb_terminal(binary, source, checks)
    checks.finish()


main()
