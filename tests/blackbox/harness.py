"""Runs the real quilmoot binary in a terminal and reads its screen back.

A test makes a Door (a scratch game directory filled from demo/ with a copy
of the program in it), starts it behind a pseudo-terminal of 80 x 25 and
talks to it the way a sysop at the console would: send keys, wait for a
text to appear, read the screen, collect the exit status.  The terminal is
emulated by pyte, so what a test sees is what a person would see.

Checks go through a Checks object.  A check that cannot pass until some
piece of the kit or the door lands is written with pending="<piece>: <why>":
its failure is reported as PENDING, not as a failure, and every later check
of the same run is reported as not reached (it depends on the same step).
When a pending check passes, the run says so, so the mark can be removed.
"""
import atexit
import fcntl
import os
import pty
import select
import shutil
import signal
import socket
import subprocess
import struct
import sys
import tempfile
import termios
import time

try:
    import pyte
except ImportError:  # a Python of its own on PATH; Debian's package lives here
    sys.path.append("/usr/lib/python3/dist-packages")
    import pyte

ROWS, COLUMNS = 25, 80
# A sanitizer run's settings reach the doors too, so their reports go to
# the run's report directory instead of the caller's screen.
SANITIZER_SETTINGS = {name: value for name, value in os.environ.items()
                      if name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS")}


class Door:
    """One game directory and, at a time, one running door in it."""

    # Every door made, closed when the script ends: its game directory and
    # node sockets go even when a script ends without closing it.
    made = []

    def __init__(self, binary, source_dir, program_name="quilmoot", node_of=None):
        """A door of its own game directory, or with node_of another node of
        that door's BBS: the same game directory and node sockets."""
        self.owner = node_of is None
        if node_of is not None:
            self.dir, self.program, self.sockets = node_of.dir, node_of.program, node_of.sockets
        else:
            self.dir = tempfile.mkdtemp(prefix="quilmoot-blackbox-")
            demo = os.path.join(source_dir, "demo")
            for name in os.listdir(demo):
                shutil.copy(os.path.join(demo, name), self.dir)
            self.program = os.path.join(self.dir, program_name)
            shutil.copy(binary, self.program)
            # The node sockets: private to the test, so that runs side by
            # side (on the same node numbers) never meet.
            self.sockets = tempfile.mkdtemp(prefix="quilmoot-nodes-")
        self.pid = None
        self.fd = None
        self.status = None
        Door.made.append(self)

    def path(self, name):
        return os.path.join(self.dir, name)

    def socket_dir(self):
        """Where this game directory's nodes keep their sockets (None before
        a node made it)."""
        return socket_group(self.sockets, self.dir)

    def start(self, args=(), cwd=None, program=None, env=None, pass_fds=None):
        """Starts the door as ./<program> from the game directory; env adds
        variables to the door's small environment, and pass_fds maps
        descriptor numbers in the door to descriptors of ours that it
        inherits there (a caller's line)."""
        self.close_process()
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.status = None
        self.modes_at_end = None
        program = program or "./" + os.path.basename(self.program)
        env = dict({"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm",
                    "LANG": "C.UTF-8", "HOME": self.dir, "XDG_RUNTIME_DIR": self.sockets},
                   **SANITIZER_SETTINGS, **(env or {}))
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(cwd or self.dir)
            for number, ours in (pass_fds or {}).items():
                os.dup2(ours, number)
            try:
                os.execve(program, [program] + list(args), env)
            finally:
                os._exit(127)
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.pid, self.fd = pid, fd
        self.started = time.monotonic()

    def _pump(self, seconds):
        """Feeds what the door writes within `seconds` to the screen."""
        if self.fd is None:
            return
        ready, _, _ = select.select([self.fd], [], [], max(seconds, 0))
        if not ready:
            return
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # the door has ended and the terminal is gone
            data = b""
        if data:
            self.stream.feed(data)
        else:
            self._reap(block=True)
            self.modes_at_end = self.terminal_modes()
            os.close(self.fd)
            self.fd = None

    def _reap(self, block=False):
        if self.pid is None or self.status is not None:
            return
        pid, status = os.waitpid(self.pid, 0 if block else os.WNOHANG)
        if pid == self.pid:
            self.status = os.waitstatus_to_exitcode(status)

    # After a lone Escape the door's editor and list windows wait 2 ms for
    # the rest of a terminal sequence; a person typing Escape and then a
    # letter is far slower than that.
    ESCAPE_PAUSE = 0.1

    def send(self, keys):
        """Types keys (str or bytes) at the console.  A lone Escape is
        followed by a pause, so that it is not read together with the next
        keys as the start of a terminal sequence."""
        if isinstance(keys, str):
            keys = keys.encode("latin-1")
        if self.fd is not None:
            os.write(self.fd, keys)
        self._pump(0.05)
        if keys == b"\x1b":
            self.settle(self.ESCAPE_PAUSE)

    def wait_for(self, text, timeout=5.0):
        """True when `text` appears on the screen within `timeout` seconds."""
        give_up = time.monotonic() + timeout
        while True:
            if text in self.screen_text():
                return True
            left = give_up - time.monotonic()
            if left <= 0 or (self.fd is None and text not in self.screen_text()):
                return text in self.screen_text()
            self._pump(min(left, 0.1))

    def until(self, predicate, timeout=3.0):
        """True when predicate(door) holds within `timeout` seconds."""
        give_up = time.monotonic() + timeout
        while not predicate(self):
            if time.monotonic() >= give_up:
                return predicate(self)
            self.settle(0.1)
        return True

    def settle(self, seconds=0.3):
        """Lets the door draw for a moment."""
        give_up = time.monotonic() + seconds
        while time.monotonic() < give_up and self.fd is not None:
            self._pump(give_up - time.monotonic())

    def terminal_modes(self):
        """The terminal's input, output and local modes, as the door left
        them (the pseudo-terminal's two ends share one set of modes)."""
        try:
            iflag, oflag, _, lflag = termios.tcgetattr(self.fd)[:4]
            return iflag, oflag, lflag
        except (OSError, termios.error, TypeError):
            return None

    def screen_text(self):
        return "\n".join(self.screen.display)

    def exit_status(self, timeout=5.0):
        """The door's exit status, or None when it is still running."""
        give_up = time.monotonic() + timeout
        while self.status is None and time.monotonic() < give_up:
            if self.fd is not None:
                self._pump(0.1)
            else:
                self._reap()
                time.sleep(0.02)
        self._reap()
        return self.status

    def close_process(self):
        if self.pid is not None and self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self._reap(block=True)
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None
        self.pid = None

    def close(self):
        self.close_process()
        if self.owner:
            shutil.rmtree(self.dir, ignore_errors=True)
            shutil.rmtree(self.sockets, ignore_errors=True)


def tmux_server(name):
    """Runs tmux commands on a server of the test's own (tmux -L)."""
    socket_name = "%s-%d" % (name, os.getpid())

    def tmux(*args):
        return subprocess.run(["tmux", "-L", socket_name] + list(args),
                              capture_output=True, text=True, check=False)
    return tmux


def wait_until(predicate, seconds=5.0):
    """True as soon as predicate() is, False when the time runs out."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return False


def close_every_door():
    for door in Door.made:
        door.close()


atexit.register(close_every_door)


class Checks:
    """Collects the results of one test script and sets its exit code."""

    def __init__(self, name):
        self.name = name
        self.failures = 0
        self.blocked_by = None

    def check(self, ok, what, pending=None):
        if self.blocked_by:
            print("  not reached: %s (after pending %s)" % (what, self.blocked_by))
            return False
        if ok:
            note = "  (marked pending on %s: it passes now, remove the mark)" % pending if pending else ""
            print("  ok: %s%s" % (what, note))
            return True
        if pending:
            print("  PENDING: %s -- needs %s" % (what, pending))
            self.blocked_by = pending.split(":")[0]
        else:
            print("  FAILED: %s" % what)
            self.failures += 1
        return False

    def see(self, door, text, timeout=5.0, pending=None, what=None):
        """Checks that `text` appears; skips the wait once the run is blocked."""
        what = what or "screen shows %r" % text
        if self.blocked_by:
            return self.check(False, what)
        seen = door.wait_for(text, timeout)
        if not seen and not pending:
            print("---- screen ----\n%s\n----------------" % door.screen_text())
        return self.check(seen, what, pending)

    def unblock(self):
        """Later checks no longer depend on the step that was pending."""
        self.blocked_by = None

    def finish(self):
        print("%s: %s" % (self.name, "FAILED" if self.failures else "passed"))
        sys.exit(1 if self.failures else 0)


def socket_group_name(game_dir):
    """The name of game_dir's socket directory: "nodes-" and the FNV-1a
    hash of its real path, as the kit names it."""
    value = 0xcbf29ce484222325
    for byte in os.path.realpath(game_dir).encode():
        value = ((value ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return "nodes-%016x" % value


def socket_group(runtime, game_dir):
    """The directory of runtime that holds the node sockets of game_dir:
    the one whose file "directory" names it."""
    wanted = os.path.realpath(game_dir)
    for name in sorted(os.listdir(runtime)) if os.path.isdir(runtime) else []:
        try:
            with open(os.path.join(runtime, name, "directory")) as f:
                if f.read().rstrip("\n") == wanted:
                    return os.path.join(runtime, name)
        except OSError:
            continue
    return None


def arguments():
    """The test's command line: <quilmoot binary> <source dir>."""
    if len(sys.argv) != 3:
        sys.exit("usage: %s <quilmoot binary> <source dir>" % sys.argv[0])
    return sys.argv[1], sys.argv[2]


def hello_door(binary, source):
    """A Door for the example hello-door, built next to the quilmoot binary."""
    return Door(os.path.join(os.path.dirname(os.path.abspath(binary)), "hello-door"), source,
                program_name="hello-door")


def first_visit(door, checks, name_keys="jOHN smith", name="John Smith"):
    """A new local player from the name prompt to the end of the session."""
    checks.see(door, "Your name? ")
    door.send(name_keys)
    checks.see(door, name, timeout=2, what="the name field shows %r" % name)
    door.send("\r")
    if checks.see(door, "Many hands, one tale", timeout=2, what="title screen QUILMOOT.ANS"):
        door.send(" ")
    if checks.see(door, "QuilMoot Documentation", timeout=2,
                  what="a new player is shown the documentation"):
        door.send("Q")
    checks.see(door, "Would you like to join in on the fun? (", timeout=3)
    checks.see(door, "Would you like to join in on the fun? (y/n)? ", timeout=1,
               what="the question's colour names are not shown as text")
    door.send("y")
    checks.see(door, "Welcome, %s!" % name, timeout=3)
    checks.check("You have been on" not in door.screen_text() and
                 "You were on" not in door.screen_text(),
                 "a player just added sees no last-on line")
    door.send(" ")
    checks.see(door, "Multinode messaging is", timeout=3,
               what="multinode notice (the demo leaves MAXNODES to the kit's default)")
    door.send(" ")
    if checks.see(door, "Important Warning!", timeout=3, what="rules window BBSRULE.TXT"):
        door.send("Q")
    if checks.see(door, "Main Menu", timeout=3):
        door.send("Q")
    checks.check(door.exit_status(5) == 10, "a normal end leaves with exit status 10")


class Caller:
    """A remote caller on the line a BBS hands the door: a loopback TCP
    connection ("socket") or a pseudo-terminal ("pty").  The door inherits
    its end of the line as descriptor LINE_FD; the caller's screen is pyte
    fed from the bytes the caller received.  While it waits, the caller also
    keeps drawing the sysop's console, so that neither side's output ever
    backs up."""

    LINE_FD = 9

    def __init__(self, kind, door):
        self.kind = kind
        self.door = door
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.Stream(self.screen)  # the door sends code page 437
        self.received = bytearray()
        if kind == "socket":
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            listener.bind(("127.0.0.1", 0))
            listener.listen(1)
            self.client = socket.create_connection(listener.getsockname())
            self.door_end, _ = listener.accept()
            listener.close()
            self.fd = self.client.fileno()
        else:
            self.client = None
            self.fd, slave = pty.openpty()
            fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            self.door_end = os.fdopen(slave, "rb", buffering=0)

    def drop_file(self, name="ANN WRITER", graphics=b"G"):
        """A short DOOR.SYS naming the line's descriptor as the port."""
        return b"%s\r\n%d\r\n38400\r\n60\r\n%s\r\n" % (name.encode(), self.LINE_FD, graphics)

    def start(self, args=()):
        """Starts the door with the line inherited as LINE_FD, then lets go of
        the door's end, as a BBS does."""
        self.door.start(list(args), pass_fds={self.LINE_FD: self.door_end.fileno()})
        self.door_end.close()
        self.door_end = None

    def _pump(self, seconds):
        fds = [f for f in (self.fd, self.door.fd) if f is not None]
        if not fds:
            time.sleep(max(seconds, 0))
            return
        ready, _, _ = select.select(fds, [], [], max(seconds, 0))
        if self.door.fd in ready:
            self.door._pump(0)
        if self.fd is not None and self.fd in ready:
            try:
                data = os.read(self.fd, 65536)
            except OSError:  # a pty whose door end has closed
                data = b""
            if data:
                self.received += data
                self.stream.feed(self.screen_bytes(data).decode("cp437"))
            else:
                self.hang_up()

    def screen_bytes(self, data):
        """What of the received bytes reaches the screen (all of them; a
        telnet client takes its commands out first)."""
        return data

    def send(self, keys, pause=0.05):
        if isinstance(keys, str):
            keys = keys.encode("latin-1")
        if self.fd is not None:
            os.write(self.fd, keys)
        self.settle(pause)
        if keys == b"\x1b":
            self.settle(Door.ESCAPE_PAUSE)

    def settle(self, seconds=0.3):
        give_up = time.monotonic() + seconds
        while time.monotonic() < give_up:
            self._pump(give_up - time.monotonic())

    def screen_text(self):
        return "\n".join(self.screen.display)

    def wait_for(self, text, timeout=5.0):
        give_up = time.monotonic() + timeout
        while text not in self.screen_text():
            left = give_up - time.monotonic()
            if left <= 0:
                return False
            self._pump(min(left, 0.05))
        return True

    def see(self, checks, text, timeout=5.0, what=None):
        what = what or "the caller sees %r" % text
        if checks.blocked_by:
            return checks.check(False, what)
        seen = self.wait_for(text, timeout)
        if not seen:
            print("---- caller's screen ----\n%s\n----------------" % self.screen_text())
        return checks.check(seen, what)

    def hang_up(self):
        """Drops the line from the caller's side."""
        if self.client is not None:
            self.client.close()
            self.client = None
        elif self.fd is not None:
            os.close(self.fd)
        self.fd = None

    def close(self):
        self.hang_up()
        if self.door_end is not None:
            self.door_end.close()
            self.door_end = None


# The screens between a session's start and its Main Menu, and the key
# that leaves each; a session shows only some of them (a known player sees
# no documentation, a single node no multinode notice).
JOIN_ANSWERS = (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
                ("join in on the fun", "y"), ("Welcome,", " "),
                ("Multinode messaging is", " "), ("Important Warning!", "Q"))


def answer_until_main_menu(side, timeout=20.0):
    """Answers each join screen as it comes, on a Door or a Caller, until
    the Main Menu shows; returns the texts of the screens answered, or None
    when the Main Menu never came."""
    answers = list(JOIN_ANSWERS)
    answered = []
    give_up = time.monotonic() + timeout
    while time.monotonic() < give_up:
        screen = side.screen_text()
        if "Main Menu" in screen:
            return answered
        for text, key in answers:
            if text in screen:
                answers.remove((text, key))
                answered.append(text)
                side.send(key)
                break
        else:
            side.settle(0.05)
    return None


def status_lines(screen):
    """The status window's messages, oldest first."""
    rows = screen.split("\n")
    for top, row in enumerate(rows):
        if "Status/Error Messages" in row:
            lines = []
            for message in rows[top + 1:]:
                if message.startswith("\u255e"):  # the window's lower border
                    break
                lines.append(message.strip())
            return [line for line in lines if line]
    return []
