"""A telnet client for the black-box tests and benchmarks: a loopback
socket the door inherits as its caller's line (named by DOOR32.SYS), the
telnet options answered, TERMINAL-TYPE named when asked, and a pyte screen
that answers the cursor-position query as a real terminal does (unless the
terminal is dumb) and notes where the first text after each clear lands."""
import os

from harness import COLUMNS, ROWS, Caller, pyte

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
TTYPE, NAWS = 24, 31


class HomeWatch(pyte.Screen):
    """A screen that notes where the first text after each clear lands."""

    def __init__(self, columns, rows):
        super().__init__(columns, rows)
        self.after_clear = False
        self.clears = 0
        self.misplaced = []  # (row, column) of text drawn away from home

    def erase_in_display(self, how=0, *args, **kwargs):
        super().erase_in_display(how, *args, **kwargs)
        if how == 2:
            self.clears += 1
            self.after_clear = True

    def cursor_position(self, line=None, column=None):
        self.after_clear = False  # the door places its text itself
        super().cursor_position(line, column)

    def draw(self, data):
        if self.after_clear and data.strip():
            if (self.cursor.y, self.cursor.x) != (0, 0):
                self.misplaced.append((self.cursor.y + 1, self.cursor.x + 1))
            self.after_clear = False
        super().draw(data)


class TelnetTerminal(Caller):
    """A telnet client on a loopback socket: it names its terminal type when
    asked (or refuses the option), and its screen answers the cursor-position
    query as a real terminal does, unless it is dumb."""

    def __init__(self, door, terminal_type=None, answers=True):
        super().__init__("socket", door)
        self.terminal_type = terminal_type
        self.screen = HomeWatch(COLUMNS, ROWS)
        self.stream = pyte.Stream(self.screen)
        if answers:
            self.screen.write_process_input = lambda text: os.write(self.fd, text.encode())
        self.pending = b""
        self.started_at = None

    def drop_file(self, emulation=1):
        """DOOR32.SYS naming a telnet socket as the line."""
        lines = ["2", str(self.LINE_FD), "38400", "Test BBS", "1", "Ann Writer", "Ann Writer",
                 "100", "60", str(emulation), "1"]
        return ("\r\n".join(lines) + "\r\n").encode()

    def _reply(self, verb, option):
        if verb == DO:
            agree = option in (0, 3, NAWS) or (option == TTYPE and self.terminal_type)
            os.write(self.fd, bytes([IAC, WILL if agree else WONT, option]))
            if option == NAWS:
                os.write(self.fd, bytes([IAC, SB, NAWS, 0, COLUMNS, 0, ROWS, IAC, SE]))
        elif verb == WILL:
            os.write(self.fd, bytes([IAC, DO, option]))

    def _telnet(self, data):
        """The data of what arrived, the commands answered."""
        data = self.pending + data
        self.pending = b""
        out = bytearray()
        i = 0
        while i < len(data):
            b = data[i]
            if b != IAC:
                out.append(b)
                i += 1
                continue
            if i + 1 >= len(data):
                self.pending = data[i:]
                break
            verb = data[i + 1]
            if verb == IAC:
                out.append(IAC)
                i += 2
            elif verb in (DO, DONT, WILL, WONT):
                if i + 2 >= len(data):
                    self.pending = data[i:]
                    break
                self._reply(verb, data[i + 2])
                i += 3
            elif verb == SB:
                end = data.find(bytes([IAC, SE]), i)
                if end < 0:
                    self.pending = data[i:]
                    break
                if data[i + 2:end] == bytes([TTYPE, 1]) and self.terminal_type:
                    os.write(self.fd, bytes([IAC, SB, TTYPE, 0]) + self.terminal_type.encode()
                             + bytes([IAC, SE]))
                i = end + 2
            else:
                i += 2
        return bytes(out)

    def screen_bytes(self, data):
        return self._telnet(data)
