"""The door run the way each Linux BBS host runs it.

Every row of HOST_STYLES is one host's way of handing over a caller: the
DOOR32.SYS it writes, the line (a telnet socket, a plain socket, or a
pseudo-terminal on standard I/O), and the launch guide in QUILMOOT.DOC
whose Run line is started, placeholders filled in.  The caller's screen
is rendered by pyte: as code page 437, or as UTF-8 for a UTF-8 caller.
Where telnet is spoken a real telnet client is the caller, behind a relay
that records the wire and slips telnet commands into the caller's input.

Each caller logs in, reaches the Main Menu, writes and reads an entry and
hangs up while the story is open: the door must end within 2 seconds with
no lock file left, and leave the line as it found it.
"""
import fcntl
import os
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import termios
import time

from harness import Checks, Door, arguments, pyte

IAC, SB, SE, NOP, WILL, DO = 255, 250, 240, 241, 251, 253
HANG_UP_LIMIT = 2.0
SECOND_LINE = "Second line."


class Screen:
    """The caller's terminal: code page 437 or UTF-8 bytes rendered."""

    def __init__(self, rows, columns, utf8):
        self.screen = pyte.Screen(columns, rows)
        self.encoding = "utf-8" if utf8 else "cp437"
        self.utf8 = utf8
        self.stream = pyte.ByteStream(self.screen) if utf8 else pyte.Stream(self.screen)

    def feed(self, data):
        self.stream.feed(data if self.utf8 else data.decode("cp437"))

    def text(self):
        return "\n".join(self.screen.display)


class Caller:
    """What every kind of line offers a scenario: keys in, screen out."""

    def __init__(self, screen):
        self.screen = screen
        self.process = None
        self.status = None

    def wait_for(self, text, timeout=5.0):
        give_up = time.monotonic() + timeout
        while text not in self.screen.text():
            left = give_up - time.monotonic()
            if left <= 0:
                return False
            self.pump(min(left, 0.1))
        return True

    def settle(self, seconds=0.3):
        give_up = time.monotonic() + seconds
        while time.monotonic() < give_up:
            self.pump(give_up - time.monotonic())

    def exit_status(self, timeout):
        give_up = time.monotonic() + timeout
        while self.status is None and time.monotonic() < give_up:
            self.pump(0.02)
            self.reap()
        return self.status

    def feed_from(self, fd, seconds):
        """Feeds what the door wrote on fd within `seconds` to the screen;
        False once fd has ended (or was None)."""
        if fd is None:
            time.sleep(max(seconds, 0))
            return False
        ready, _, _ = select.select([fd], [], [], max(seconds, 0))
        if not ready:
            return True
        try:
            data = os.read(fd, 65536)
        except OSError:  # a pseudo-terminal whose other side has gone
            return False
        self.screen.feed(data)
        return bool(data)

    def kill(self):
        if self.status is None and self.process is not None:
            try:
                os.kill(self.pid(), signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.reap(block=True)


class SocketDoor(Caller):
    """The door started with an inherited socket; stdin is /dev/null."""

    def start_door(self, argv, cwd, door_fd, log):
        self.process = subprocess.Popen(argv, cwd=cwd, pass_fds=[door_fd],
                                        stdin=subprocess.DEVNULL, stdout=log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.started = time.monotonic()

    def pid(self):
        return self.process.pid

    def reap(self, block=False):
        if self.status is None:
            if block:
                self.process.wait()
            self.status = self.process.poll()


class PlainSocketCaller(SocketDoor):
    """A client of our own on a socket: sends exactly the bytes given."""

    def __init__(self, screen, sock):
        super().__init__(screen)
        self.sock = sock
        self.wire = b""  # everything the door sent

    def pump(self, seconds):
        if self.sock is None:
            return
        ready, _, _ = select.select([self.sock], [], [], max(seconds, 0))
        if ready:
            data = self.sock.recv(65536)
            self.wire += data
            self.screen.feed(data)

    def send(self, keys):
        self.sock.sendall(keys.encode(self.screen.encoding) if isinstance(keys, str) else keys)
        self.pump(0.05)

    def hang_up(self):
        self.sock.close()
        self.sock = None


class TelnetClientCaller(SocketDoor):
    """A real telnet client on a pseudo-terminal, connected to the door
    through a relay in this process."""

    def __init__(self, screen, listener, relay_end):
        super().__init__(screen)
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        port = listener.getsockname()[1]
        self.client = subprocess.Popen(["telnet", "127.0.0.1", str(port)], stdin=slave,
                                       stdout=slave, stderr=slave, start_new_session=True)
        os.close(slave)
        listener.settimeout(10)
        self.client_sock, _ = listener.accept()
        self.relay_end = relay_end
        self.from_client = b""
        self.to_client = b""

    def pump(self, seconds):
        watched = [s for s in (self.master, self.client_sock, self.relay_end) if s is not None]
        ready, _, _ = select.select(watched, [], [], max(seconds, 0))
        if self.master in ready:
            try:
                self.screen.feed(os.read(self.master, 65536))
            except OSError:
                self.master = None
        if self.client_sock in ready:
            data = self.client_sock.recv(65536)
            self.from_client += data
            if self.relay_end is not None:
                self.relay_end.sendall(data)
        if self.relay_end in ready:
            data = self.relay_end.recv(65536)
            self.to_client += data
            if data and self.client_sock is not None:
                self.client_sock.sendall(data)

    def send(self, keys):
        os.write(self.master, keys.encode(self.screen.encoding) if isinstance(keys, str) else keys)
        self.pump(0.05)
        self.settle(0.05)

    def inject(self, data):
        """Bytes into the door's input as if the client had sent them."""
        self.relay_end.sendall(data)

    def hang_up(self):
        self.relay_end.close()
        self.relay_end = None
        self.client_sock.close()
        self.client_sock = None

    def kill(self):
        super().kill()
        if self.client.poll() is None:
            self.client.kill()
            self.client.wait()


class PipeCaller(SocketDoor):
    """The door on a pair of pipes: standard input and output, no terminal."""

    def __init__(self, screen):
        super().__init__(screen)
        self.keys_read, self.keys_write = os.pipe()
        self.screen_read, self.screen_write = os.pipe()

    def start_door(self, argv, cwd, log):
        self.process = subprocess.Popen(argv, cwd=cwd, stdin=self.keys_read,
                                        stdout=self.screen_write, stderr=log,
                                        start_new_session=True)
        os.close(self.keys_read)
        os.close(self.screen_write)
        self.started = time.monotonic()

    def pump(self, seconds):
        if not self.feed_from(self.screen_read, seconds):
            self.screen_read = None

    def send(self, keys):
        os.write(self.keys_write, keys.encode(self.screen.encoding) if isinstance(keys, str) else keys)
        self.pump(0.05)

    def hang_up(self):
        os.close(self.keys_write)  # end of file on the door's input
        self.keys_write = None


class PtyCaller(Caller):
    """The door on a pseudo-terminal that is the caller (standard I/O)."""

    def __init__(self, screen, rows):
        super().__init__(screen)
        self.rows = rows
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, 80, 0, 0))
        self.found = termios.tcgetattr(self.slave)  # cooked, with echo

    def start_door(self, argv, cwd, log):
        pid = os.fork()
        if pid == 0:
            try:
                os.setsid()
                fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(self.slave, fd)
                os.chdir(cwd)
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm",
                       "LANG": "C.UTF-8", "HOME": cwd}
                # The test's own node sockets (CTest gives each test a
                # directory), so no session elsewhere on node 1 meets it.
                env.update((k, v) for k, v in os.environ.items()
                           if k.endswith("SAN_OPTIONS") or k == "XDG_RUNTIME_DIR")
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.process = pid
        self.started = time.monotonic()

    def pid(self):
        return self.process

    def reap(self, block=False):
        if self.status is None:
            pid, status = os.waitpid(self.process, 0 if block else os.WNOHANG)
            if pid == self.process:
                self.status = os.waitstatus_to_exitcode(status)

    def pump(self, seconds):
        if not self.feed_from(self.master, seconds):
            self.master = None

    def send(self, keys):
        os.write(self.master, keys.encode(self.screen.encoding) if isinstance(keys, str) else keys)
        self.pump(0.05)

    def settings_now(self):
        return termios.tcgetattr(self.slave)


def door32(comm_type, handle, minutes="30", end="\r\n"):
    lines = [str(comm_type), str(handle), "38400", "Test BBS 1.0", "1", "Ann Writer", "Ann",
             "20", minutes, "1", "1"]
    return end.join(lines) + end


def guide_run_lines(source):
    """The Run line of every launch guide in QUILMOOT.DOC, by its first words."""
    with open(os.path.join(source, "demo", "QUILMOOT.DOC"), "rb") as f:
        text = f.read().decode("cp437").replace("\r\n", "\n")
    runs = {}
    for section in text.split("\n\n"):
        match = re.search(r"^\s+Run:\s+(\S+)\s*(.*)$", section, re.M)
        if match:
            runs[section.strip().split(":")[0]] = match.group(2)
    return runs


def fill_in(arguments_text, values):
    """The guide's arguments with the host's placeholders filled in."""
    for placeholder, value in values.items():
        arguments_text = arguments_text.replace(placeholder, str(value))
    return arguments_text.split()


class Style:
    def __init__(self, name, guide, line, comm_type, handle, drop_name="DOOR32.SYS", end="\r\n",
                 minutes="30", rows=25, utf8=False, hang_up="line", placeholders=()):
        self.__dict__.update(locals())
        del self.__dict__["self"]


# One row per host style.  line: "telnet" (a real telnet client on a TCP
# socket), "raw" (a plain socket), "pty" (standard I/O).  handle "socket"
# writes the socket's descriptor into line 2.
HOST_STYLES = [
    Style("(a) DOOR32.SYS type 2, telnet socket", "Synchronet, socket", "telnet", 2, "socket",
          placeholders=("%N", "node")),
    Style("(b) DOOR32.SYS type 0 with a socket, -H", "WWIV", "telnet", 0, "socket",
          drop_name="door32.sys", end="\n", minutes="1800", placeholders=("%H", "socket", "%E", "drop")),
    Style("(b) Maximus: the socket named on the command line", "Maximus", "telnet", 2, -1,
          placeholders=("<socket>", "socket", "<node directory>", "node")),
    Style("(c) standard I/O, 80x24 cooked, SIGHUP", "Synchronet, standard I/O", "pty", 0, -1,
          end="\n", rows=24, hang_up="signal", placeholders=("%N", "node")),
    Style("(c) standard I/O on a pair of pipes, hung up by end of file",
          "Synchronet, standard I/O", "pipes", 0, -1, placeholders=("%N", "node")),
    Style("(c) Mystic, standard I/O", "Mystic", "pty", 1, 0, hang_up="signal",
          placeholders=("%P", "node")),
    Style("(c) Talisman, standard I/O", "Talisman", "pty", 2, -1,
          placeholders=("<node directory>", "node")),
    Style("(d) a raw socket, no telnet", "Any board, a plain socket from an SSH front end", "raw",
          2, "socket", placeholders=("%N", "node")),
    Style("(e) UTF-8 caller on standard I/O", "ENiGMA\u00bd", "pty", 2, -1, minutes="546",
          utf8=True, placeholders=("{dropFilePath}", "drop")),
]


def tcp_pair():
    """Two ends of a TCP connection on the loopback."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    near = socket.create_connection(listener.getsockname())
    far, _ = listener.accept()
    listener.close()
    return near, far


def start(style, door, checks, source):
    """Writes the drop file, makes the line and starts the guide's Run line."""
    node = tempfile.mkdtemp(prefix="quilmoot-node-")
    log = open(os.path.join(node, "door.log"), "wb")
    screen = Screen(style.rows, 80, style.utf8)
    door_end = None
    if style.line == "pty":
        caller = PtyCaller(screen, style.rows)
    elif style.line == "pipes":
        caller = PipeCaller(screen)
    elif style.line == "raw":
        near, door_end = tcp_pair()
        caller = PlainSocketCaller(screen, near)
    else:
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        relay_end, door_end = tcp_pair()
        caller = TelnetClientCaller(screen, listener, relay_end)
        listener.close()
    handle = door_end.fileno() if style.handle == "socket" else style.handle
    drop = os.path.join(node, style.drop_name)
    with open(drop, "w", newline="") as f:
        f.write(door32(style.comm_type, handle, style.minutes, style.end))
    values = dict(node=node, drop=drop, socket=door_end.fileno() if door_end else -1)
    pairs = style.placeholders
    placeholders = {pairs[i]: values[pairs[i + 1]] for i in range(0, len(pairs), 2)}
    run = guide_run_lines(source).get(style.guide)
    checks.check(run is not None, "QUILMOOT.DOC has a Run line for %s" % style.guide)
    argv = [door.program] + fill_in(run or "", placeholders)
    if style.line in ("pty", "pipes"):
        caller.start_door(argv, door.dir, log)
    else:
        caller.start_door(argv, door.dir, door_end.fileno(), log)
    caller.door_end = door_end
    caller.node = node
    return caller


def login(caller, checks):
    for text, key in (("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
                      ("join in on the fun", "y"), ("Welcome,", " "),
                      ("Multinode messaging is", " "), ("Important Warning!", "Q")):
        if caller.wait_for(text, timeout=8):
            caller.send(key)
    return checks.check(caller.wait_for("Main Menu", timeout=8), "the caller reaches the Main Menu")


def write_and_read(caller, checks, door, title):
    caller.send("N")
    checks.check(caller.wait_for("Enter Story Name Now"), "asked for a story name")
    caller.send(title + "\r")
    if caller.wait_for("Password-protect this story?", timeout=8):
        caller.send("N")
    if caller.wait_for("Make This Entry Anonymously?", timeout=8):
        caller.send("N")
    checks.check(caller.wait_for("Enter Up to 50 Lines"), "the editor opens")
    if isinstance(caller, TelnetClientCaller):
        # The client's own Enter is a CR alone in binary mode; these are
        # the other two forms telnet clients send.
        caller.send("Once upon a line.")
        caller.inject(b"\r\x00")
        caller.send(SECOND_LINE)
        caller.inject(b"\r\n")
    else:
        caller.send("Once upon a line.\r" + SECOND_LINE + "\r")
    caller.send("\x1b")
    caller.settle(0.1)
    caller.wait_for("(C)ontinue, (A)bort, (S)ave, (R)edraw", timeout=5)
    caller.send("S")
    checks.check(caller.wait_for("Main Menu", timeout=8), "the entry is saved")
    caller.send("R")
    checks.check(caller.wait_for(title, timeout=8), "the chooser lists the story")
    caller.send("A")
    checks.check(caller.wait_for("Once upon a line.", timeout=8), "the reader shows the entry")
    with open(door.path("STY1.DAT"), "rb") as f:
        story = f.read()
    checks.check(b"Once upon a line.\r\n" + SECOND_LINE.encode("cp437") + b"\r\n" in story,
                 "each Enter is one line break, whatever its form (%r)"
                 % story[story.find(b"Once"):][:40])
    with open(door.path("STYINDEX.DAT"), "rb") as f:
        name = f.read()[3:34].split(b"\0")[0]
    checks.check(name == title.encode("cp437"),
                 "the title is kept in code page 437 (%r)" % name)


def hang_up_and_check(caller, door, checks, style):
    hung = time.monotonic()
    if style.hang_up == "signal":
        os.kill(caller.pid(), signal.SIGHUP)  # the host's one signal; the line stays
    elif style.line == "pty":
        os.close(caller.master)  # the caller's terminal goes
        caller.master = None
    else:
        caller.hang_up()
    status = caller.exit_status(HANG_UP_LIMIT + 1)
    took = time.monotonic() - hung
    checks.check(status is not None and took <= HANG_UP_LIMIT,
                 "a hang-up ends the session within %.0f s (%.2f s, status %s)"
                 % (HANG_UP_LIMIT, took, status))
    locks = [n for n in os.listdir(door.dir) if re.search(r"\.L[0-9a-z]+$", n)]
    checks.check(not locks, "no lock file is left (%s)" % locks)
    if style.hang_up == "signal":
        now = caller.settings_now()
        checks.check(now == caller.found, "the terminal's settings are put back")
    elif style.line not in ("pty", "pipes"):
        flags = fcntl.fcntl(caller.door_end.fileno(), fcntl.F_GETFL)
        checks.check(not flags & os.O_NONBLOCK, "the socket's blocking mode is left as found")


def telnet_checks(caller, checks, style):
    """What the wire shows: the door's requests, escaped 0xFF, the client's
    Enter, and the door's input cleaned of commands."""
    wire = caller.to_client
    checks.check(bytes([IAC, WILL, 1]) in wire and bytes([IAC, WILL, 3]) in wire and
                 bytes([IAC, DO, 31]) in wire, "the door asks for echo, SGA and the window size")
    doubled, lone = 0, 0
    i = 0
    while i < len(wire):
        if wire[i] == IAC:
            following = wire[i + 1] if i + 1 < len(wire) else None
            if following == IAC:
                doubled += 1
                i += 2
                continue
            if following in (251, 252, 253, 254):
                i += 3
                continue
            if following == SB:  # a subnegotiation, to its IAC SE
                end = wire.find(bytes([IAC, SE]), i + 2)
                i = len(wire) if end < 0 else end + 2
                continue
            lone += 1
        i += 1
    print("  (the client's Enter: %r)" % re.findall(rb"\r.?", caller.from_client)[:3])
    checks.check(doubled > 0 and lone == 0,
                 "0xFF of the display file goes out doubled (%d doubled, %d lone)" % (doubled, lone))


def scenario(style, binary, source, checks):
    print("--", style.name)
    door = Door(binary, source)
    # A 0xFF (a blank in code page 437) in the title screen, to be escaped.
    with open(door.path("QUILMOOT.ANS"), "ab") as f:
        f.write(b"\xff")
    caller = start(style, door, checks, source)
    try:
        if not checks.check(caller.wait_for("Many hands, one tale", timeout=5),
                            "the caller sees the title screen"):
            return
        if style.line == "telnet":
            # Commands in the caller's input, one split over two reads.
            caller.wait_for("Many hands, one tale", timeout=5)
            caller.inject(bytes([IAC, NOP, IAC, SB, 31, 0, 80]))
            caller.settle(0.1)
            caller.inject(bytes([0, 30, IAC, SE]))
        if style.line == "raw":
            caller.wait_for("Many hands, one tale", timeout=5)
            checks.check(IAC not in caller.wire[:caller.wire.find(b"Many") if b"Many" in caller.wire else 0],
                         "a raw socket gets no telnet requests")
            caller.settle(0.3)
            checks.check(b"\xff" in caller.wire and b"\xff\xff" not in caller.wire,
                         "a raw socket gets 0xFF as it is")
        if not login(caller, checks):
            print("---- caller's screen ----\n%s\n---------" % caller.screen.text())
            with open(os.path.join(caller.node, "door.log"), "rb") as f:
                print(f.read()[-2000:])
            return
        if style.utf8:
            checks.check(any(ch in caller.screen.text() for ch in "\u2500\u2502\u250c\u2550"),
                         "the main menu's box lines arrive as UTF-8")
        title = "Tale of %s" % style.guide.split(",")[0][:12]
        write_and_read(caller, checks, door, title.encode("ascii", "ignore").decode())
        if style.line == "telnet":
            telnet_checks(caller, checks, style)
        hang_up_and_check(caller, door, checks, style)
    finally:
        caller.kill()
        door.close()
        shutil.rmtree(caller.node, ignore_errors=True)


def help_lists_every_switch(binary, source, checks):
    result = subprocess.run([binary, "-?"], stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=10)
    listed = result.stdout.decode("latin-1")
    with open(os.path.join(source, "demo", "QUILMOOT.DOC"), "rb") as f:
        guide = f.read().decode("cp437")
    checks.check(result.returncode == 0, "quilmoot -? ends with status 0")
    for switch in ("-N:", "-LOCAL", "-EDIT", "-PORT", "-STDIO", "-H:", "-RAW", "-UTF8",
                   "-NICE", "-NASTY", "-HELP"):
        checks.check(switch.lower() in listed.lower() and switch.lower() in guide.lower(),
                     "%s is listed by -? and in QUILMOOT.DOC" % switch)


def readme_has_every_run_line(source, checks):
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    for host, run in sorted(guide_run_lines(source).items()):
        checks.check("/bbs/doors/quilmoot/quilmoot %s`" % run in readme,
                     "README gives the same line for %s" % host)


def main():
    binary, source = arguments()
    checks = Checks("hosts")
    help_lists_every_switch(binary, source, checks)
    readme_has_every_run_line(source, checks)
    for style in HOST_STYLES:
        scenario(style, binary, source, checks)
        checks.unblock()
    checks.finish()


if __name__ == "__main__":
    main()
