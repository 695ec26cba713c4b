#!/usr/bin/env python3
"""Makes the README's pictures from the door's real screens.

Runs build/quilmoot in a tmux terminal of 80 x 25 on a scratch game
directory made from demo/, plays a short session as a caller would (joins,
starts a story in the editor, reads it back), and at each screen worth
showing reads the terminal back with its colours (tmux capture-pane).  Each
screen is turned into a code page 437 ANSI file and drawn as a PNG by
ansilove, into docs/pictures/.

Run it again whenever the screens change:
    sh scripts/run-door.sh </dev/null; python3 scripts/readme-pictures.py
(any build of build/quilmoot will do).  It needs tmux and ansilove; it
installs ansilove with apt-get when it is missing."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PICTURES = os.path.join(TOP, "docs", "pictures")
ROWS, COLUMNS = 25, 80
F1, F9 = "\x1b[11~", "\x1b[20~"
ESC = "\x1b"


class Terminal:
    """A door running in a tmux session of its own."""

    def __init__(self, game, command):
        self.socket = "quilmoot-pictures-%d" % os.getpid()
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        subprocess.run(["tmux", "-L", self.socket, "-u", "-f", "/dev/null", "new-session", "-d",
                        "-s", "door", "-x", str(COLUMNS), "-y", str(ROWS),
                        "cd '%s' && TERM=xterm %s; sleep 600" % (game, command)],
                       check=True, env=env)
        subprocess.run(self.tmux("set-option", "-g", "status", "off"), check=True)

    def tmux(self, *args):
        return ["tmux", "-L", self.socket] + list(args)

    def send(self, keys):
        subprocess.run(self.tmux("send-keys", "-t", "door", "-l", keys), check=True)
        time.sleep(0.3)

    def screen(self, colours=False):
        args = ["capture-pane", "-p", "-t", "door"] + (["-e", "-N"] if colours else [])
        return subprocess.run(self.tmux(*args), check=True, stdout=subprocess.PIPE,
                              text=True).stdout

    def wait_for(self, text, timeout=10.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if text in self.screen():
                time.sleep(0.4)  # the local screen is drawn every 100 ms
                return
            time.sleep(0.1)
        sys.exit("readme-pictures: the door never showed %r; the screen was:\n%s"
                 % (text, self.screen()))

    def close(self):
        subprocess.run(self.tmux("kill-server"), stderr=subprocess.DEVNULL)


# ---- the terminal's screen, read back, as code page 437 ANSI

def cells(captured):
    """The captured rows as lists of (character, SGR state) cells."""
    grid = []
    state = (7, 0, False, False)  # foreground, background, bright, flashing
    for line in captured.split("\n")[:ROWS]:
        row = []
        for token in re.findall(r"\x1b\[[0-9;]*m|.", line):
            if token.startswith("\x1b["):
                state = apply_sgr(state, token[2:-1])
            else:
                row.append((token, state))
        grid.append(row[:COLUMNS])
    while len(grid) < ROWS:
        grid.append([])
    return grid


def apply_sgr(state, parameters):
    fg, bg, bright, flashing = state
    for p in [int(n) if n else 0 for n in parameters.split(";")]:
        if p == 0:
            fg, bg, bright, flashing = 7, 0, False, False
        elif p == 1:
            bright = True
        elif p == 22:
            bright = False
        elif p == 5:
            flashing = True
        elif p == 25:
            flashing = False
        elif 30 <= p <= 37:
            fg = p - 30
        elif p == 39:
            fg = 7
        elif 40 <= p <= 47:
            bg = p - 40
        elif p == 49:
            bg = 0
        elif 90 <= p <= 97:
            fg, bright = p - 90, True
    return fg, bg, bright, flashing


def to_ansi(grid, first_row=0):
    """Each row placed by cursor position (so a full row never wraps), its
    colours set anew wherever they change."""
    out = bytearray(b"\x1b[0m\x1b[2J")
    for number, row in enumerate(grid):
        out += b"\x1b[%d;1H" % (first_row + number + 1)
        last = None
        for char, state in row:
            if state != last:
                fg, bg, bright, flashing = state
                codes = ["0"] + (["1"] if bright else []) + (["5"] if flashing else [])
                out += ("\x1b[%s;%d;%dm" % (";".join(codes), 30 + fg, 40 + bg)).encode()
                last = state
            out += char.encode("cp437", errors="replace")
    return bytes(out)


def draw(name, ansi):
    os.makedirs(PICTURES, exist_ok=True)
    with tempfile.NamedTemporaryFile(suffix=".ans", delete=False) as f:
        f.write(ansi)
    png = os.path.join(PICTURES, name + ".png")
    subprocess.run(["ansilove", "-q", "-c", str(COLUMNS), "-o", png, f.name], check=True)
    os.remove(f.name)
    print("readme-pictures:", os.path.relpath(png, TOP))


def picture(terminal, name):
    draw(name, to_ansi(cells(terminal.screen(colours=True))))


# ---- the session

def play(terminal):
    terminal.wait_for("Your name?")
    terminal.send("Ada Lovelace\r")
    terminal.wait_for("Press any key to continue")
    picture(terminal, "title")
    terminal.send(" ")
    terminal.wait_for("QuilMoot Documentation")
    terminal.send("q")
    terminal.wait_for("Would you like to join in on the fun?")

    # The sysop's status line as the door starts, and its help page (F9).
    plain = cells(terminal.screen(colours=True))[ROWS - 2:]
    terminal.send(F9)
    terminal.wait_for("Alt: [C]hat")
    help_page = cells(terminal.screen(colours=True))[ROWS - 2:]
    draw("status-line", to_ansi(plain + [[]] + help_page))
    terminal.send(F1)
    terminal.wait_for("[F9]=Help")

    terminal.send("y")
    terminal.wait_for("< Press a Key >")
    terminal.send(" ")
    terminal.wait_for("Multinode messaging")
    terminal.send(" ")
    terminal.wait_for("Important Warning!")
    terminal.send("q")
    terminal.wait_for("Quit the Door")
    picture(terminal, "main-menu")

    terminal.send("n")
    terminal.wait_for("Enter Story Name Now")
    terminal.send("The Lighthouse Keeper\r")
    terminal.wait_for("Password-protect this story?")
    terminal.send("\r")
    terminal.wait_for("Anonymously")
    terminal.send("\r")
    terminal.wait_for("Esc = Menu")
    for line in STORY:
        terminal.send(line + "\r")
    time.sleep(0.5)
    picture(terminal, "editor")
    terminal.send(ESC)
    time.sleep(0.5)
    terminal.send("s")
    terminal.wait_for("Quit the Door")

    terminal.send("r")
    terminal.wait_for("The Lighthouse Keeper")
    terminal.send("\r")
    terminal.wait_for("Every night the lamp")
    picture(terminal, "reader")


STORY = [
    "Every night the lamp on Gull Rock turned, and every night old Maren",
    "climbed the hundred and twelve steps to trim its wick.  Tonight the",
    "steps counted a hundred and thirteen.",
]


def main():
    for tool in ("tmux", "ansilove"):
        if not shutil.which(tool):
            sudo = [] if os.geteuid() == 0 else ["sudo"]
            subprocess.run(sudo + ["apt-get", "install", "-y", "-q", tool], check=True)
    door = os.path.join(TOP, "build", "quilmoot")
    if not os.path.exists(door):
        sys.exit("readme-pictures: build the door first (sh scripts/run-door.sh)")
    game = tempfile.mkdtemp(prefix="quilmoot-pictures-")
    terminal = None
    try:
        for name in os.listdir(os.path.join(TOP, "demo")):
            shutil.copy(os.path.join(TOP, "demo", name), game)
        shutil.copy(door, game)
        terminal = Terminal(game, "./quilmoot -local")
        play(terminal)
    finally:
        if terminal:
            terminal.close()
        shutil.rmtree(game, ignore_errors=True)


if __name__ == "__main__":
    main()
