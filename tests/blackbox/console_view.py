"""jambkit-console in a tmux pane of 80 x 26, read back cell for cell.

A ConsoleView runs one command of jambkit-console in a tmux server of its
own, sends it keys the way a sysop types them (tmux key names: "F9",
"M-c", "C-]") and reads the pane back with its colours through pyte, so
that a test compares what the sysop sees with what the door's own local
screen shows.
"""
import os
import shutil
import subprocess
import time

try:
    import pyte
except ImportError:
    import sys
    sys.path.append("/usr/lib/python3/dist-packages")
    import pyte

COLUMNS, ROWS = 80, 26


def console_program(quilmoot_binary):
    """jambkit-console in the build tree beside the quilmoot binary."""
    return os.path.join(os.path.dirname(os.path.abspath(quilmoot_binary)),
                        "tools", "jambkit-console", "jambkit-console")


class ConsoleView:
    def __init__(self, program, runtime_dir, name):
        self.program = program
        self.env = {"XDG_RUNTIME_DIR": runtime_dir, "LANG": "C.UTF-8", "TERM": "xterm"}
        self.socket = "jambkit-console-%d-%s" % (os.getpid(), name)
        self.started = False

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket] + list(args),
                              capture_output=True, text=True).stdout

    def start(self, args):
        """Runs jambkit-console with args; the pane stays after it ends."""
        command = " ".join(["%s=%s" % kv for kv in self.env.items()] + [self.program] + args)
        self.tmux("new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS),
                  command + "; echo '<console ended>'; sleep 600")
        self.started = True

    def keys(self, *names):
        for name in names:
            self.tmux("send-keys", "-t", "0", name)
            time.sleep(0.15)

    def type(self, text):
        self.tmux("send-keys", "-t", "0", "-l", text)

    def screen(self):
        """The pane as a pyte screen, colours included."""
        screen = pyte.Screen(COLUMNS, ROWS)
        stream = pyte.Stream(screen)
        captured = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "0")
        stream.feed(captured.rstrip("\n").replace("\n", "\r\n"))
        return screen

    def text(self):
        return "\n".join(self.screen().display)

    def wait_for(self, text, timeout=5.0):
        give_up = time.monotonic() + timeout
        while time.monotonic() < give_up:
            if text in self.text():
                return True
            time.sleep(0.1)
        return text in self.text()

    def row(self, n):
        """Screen row n (1-based) as text."""
        return self.screen().display[n - 1]

    def close(self):
        if self.started:
            self.tmux("kill-server")
            self.started = False


def cell_differences(door_screen, console_screen, rows=25):
    """Cells where the console differs from the door's own screen (pyte keeps
    no flashing, so that bit is not compared), as
    (row, column, door cell, console cell), 1-based."""
    differences = []
    for y in range(rows):
        for x in range(COLUMNS):
            a, b = door_screen.buffer[y][x], console_screen.buffer[y][x]
            door_cell = (a.data, a.fg, a.bg, a.bold, a.reverse)
            console_cell = (b.data, b.fg, b.bg, b.bold, b.reverse)
            if door_cell != console_cell:
                differences.append((y + 1, x + 1, door_cell, console_cell))
    return differences


def have_tmux():
    return shutil.which("tmux") is not None
