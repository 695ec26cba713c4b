#!/usr/bin/env python3
"""Many nodes adding entries to one story, against one node doing it alone.

    python3 bench/writers_bench.py build/quilmoot [--nodes 32] [--seconds 20]
                                   [--line socket|console]

Runs real doors (node numbers 1..N) on one scratch game directory holding
one story.  Each node is played by a process of its own, which starts its
door and drives it for the given time: A, the story, N, two lines, Escape,
S; a node told "Story is in use by another node" asks again.  The same run
is made first with one node (the anchor), then with N, and the report gives
for each

  - entries saved per second, and N's as a fraction of one's (goal: 0.6);
  - the save's time from S to the main menu, median and 99th percentile
    (goal: 100 ms at the 99th), and the median time from S to the door's
    first answer;
  - the entries of the node that saved fewest and most (goal: every node
    saves some);

and checks that the story's line count matches its file (no entry lost).

--line socket (the default) plays each node as a remote caller on a
loopback TCP connection named by DOOR.SYS, and times what the caller sees;
--line console plays a local session at the sysop's console, which the kit
draws at most ten times a second, so a save there shows up to 100 ms late.
--no-messages switches the nodes' notices to each other off (MAXNODES 0).
Not part of the test suite.
"""
import argparse
import multiprocessing
import os
import re
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "blackbox"))
from harness import Caller, Door, status_lines  # noqa: E402

BUSY = "Story is in use by another node"
EDITOR_TITLE = "Enter Up to 50 Lines"
EDITOR_MENU = "(C)ontinue, (A)bort, (S)ave, (R)edraw"
STORY = "The Shared Tale"
NOTICE = "Hit 'Escape' to continue."
STORY_ITEM = re.compile(r"([A-J]) = The Shared Tale")


# Whether the nodes send each other their notices ("Writer 3 is adding to
# the story"); --no-messages sets MAXNODES 0, which switches them off.
MESSAGES = [True]


class Stuck(Exception):
    pass


class Quiet:
    """How long a writer's door has sent nothing."""

    def __init__(self, writer):
        self.writer = writer
        self.size = writer.received()
        self.since = time.monotonic()

    def for_seconds(self):
        size = self.writer.received()
        if size != self.size:
            self.size, self.since = size, time.monotonic()
        return time.monotonic() - self.since


class Writer:
    """One node: its door, and the side it is played from (the remote
    caller's line, or the sysop's console)."""

    def __init__(self, number, game, line, until):
        self.number = number
        self.door = Door(None, None, node_of=game)
        self.line = line
        self.side = Caller("socket", self.door) if line == "socket" else self.door
        self.until = until
        self.saves = []    # seconds from S to the main menu
        self.answers = []  # seconds from S to the door's first bytes

    def wait(self, predicate, timeout=10.0):
        give_up = time.monotonic() + timeout
        while time.monotonic() < give_up:
            screen = self.side.screen_text()
            if NOTICE in screen:  # another node's arrival or message
                self.side.send("\x1b")
                continue
            found = predicate(screen)
            if found:
                return found
            if self.door.fd is None:
                break
            self.side.settle(0.002)
        raise Stuck("node %d waited in vain (exit status %r):\n%s"
                    % (self.number, self.door.exit_status(0), self.side.screen_text()))

    def see(self, text, timeout=10.0):
        return self.wait(lambda screen: text in screen, timeout)

    def start(self):
        """Starts the door, from this node's own process before it runs any
        thread (a fork beside running threads may hang the child)."""
        if self.line == "console":
            self.door.start(["-local", "-N:%d" % self.number])
            self.console_bytes = bytearray()
            feed = self.door.stream.feed

            def keep_and_feed(data):
                self.console_bytes += data
                feed(data)
            self.door.stream.feed = keep_and_feed
            return
        node_dir = self.door.path("node%d" % self.number)
        os.makedirs(node_dir, exist_ok=True)
        with open(os.path.join(node_dir, "DOOR.SYS"), "wb") as f:
            f.write(self.side.drop_file(name="WRITER %d" % self.number))
        self.side.start(["-N:%d" % self.number, node_dir + "/"])

    def enter(self):
        if self.line == "console":
            self.see("Your name? ", 60)
            self.side.send("Writer %d\r" % self.number)
        answers = [(NOTICE, "\x1b"), ("Press any key to continue", " "),
                   ("Many hands, one tale", " "),
                   ("QuilMoot Documentation", "Q"), ("join in on the fun", "y"),
                   ("Welcome,", " "), ("Multinode messaging is", " "),
                   ("Important Warning!", "Q")]
        give_up = time.monotonic() + 60
        while "Main Menu" not in self.side.screen_text() and time.monotonic() < give_up:
            screen = self.side.screen_text()
            for text, key in answers:
                if text in screen:
                    self.side.send(key)
                    self.side.settle(0.1)
                    break
            else:
                self.side.settle(0.02)
        self.see("Main Menu", 30)

    def one_try(self, sequence):
        """One attempt at an entry; True when it was saved."""
        letter = None
        for _ in range(5):  # a key typed while a notice closed may be lost
            self.when_quiet()
            self.side.send("A")
            try:
                letter = self.wait(lambda s: "Choose Story" in s and STORY_ITEM.search(s), 2.0)
                break
            except Stuck:
                continue
        if letter is None:
            raise Stuck("node %d: no chooser" % self.number)
        self.when_quiet()
        if "Choose Story" not in self.side.screen_text():
            self.trace("chooser gone")
            return False  # a notice's Escape closed the chooser
        asked_at = len(self.transcript())
        quiet = Quiet(self)
        self.side.send(letter.group(1))

        def opened_or_busy(screen):
            if "Make This Entry Anonymously?" in screen:
                return "open"
            if "Choose Story" not in screen and re.search(r"of File\) - .*\(Q\)uit|\(Paused\) - ", screen):
                return "shown"  # the story is shown before the entry
            if "Main Menu" not in screen or "Choose Story" in screen:
                return None
            # Refused: the refusal was sent since the letter (the status
            # window keeps older ones on the screen).
            if BUSY.encode() in self.transcript()[asked_at:]:
                return "busy"
            # Back at the Main Menu, neither refused nor shown, and the door
            # has been quiet a while: the Escape that was meant for a notice
            # reached the chooser (32 nodes send each other a notice for every
            # entry they begin).  Try again.  A wait for a lock ("Lock Wait.",
            # drawn over the Main Menu) or a door slow to answer under load
            # is told apart by the quiet.
            answered = len(self.transcript()) > asked_at
            if quiet.for_seconds() > (2.0 if answered else 0.5):
                return "cancelled"
            return None
        state = None
        # A lock may be waited for up to 20 s ("Lock Wait."); a notice box
        # that opens meanwhile may swallow the letter, which then goes again.
        give_up = time.monotonic() + 25
        while state is None and time.monotonic() < give_up:
            try:
                state = self.wait(opened_or_busy, 1.5)
            except Stuck:
                if "Choose Story" in self.side.screen_text():
                    self.side.send(letter.group(1))
        if state is None:
            raise Stuck("node %d: the story neither opened nor was busy:\n%s"
                        % (self.number, self.side.screen_text()))
        if state == "shown":
            self.side.send("Q")
            state = self.wait(lambda s: "open" if "Make This Entry Anonymously?" in s else None)
        self.trace(state)
        if state in ("busy", "cancelled"):
            return False
        self.side.send("N")
        self.see(EDITOR_TITLE)
        self.side.send("Node %d, entry %d.\rThe end.\r" % (self.number, sequence))
        self.side.send("\x1b")
        self.see(EDITOR_MENU)
        self.side.settle(0.02)  # the editor's menu has drawn all it draws
        received = self.received()
        started = time.monotonic()
        self.press("S")
        while self.received() == received and time.monotonic() < started + 10:
            self.side.settle(0.001)
        self.answers.append(time.monotonic() - started)
        self.wait(lambda s: "Main Menu" in s and EDITOR_TITLE not in s)
        self.saves.append(time.monotonic() - started)
        return True

    def trace(self, what):
        """With WRITERS_TRACE set, notes each try's outcome on stderr."""
        if os.environ.get("WRITERS_TRACE"):
            print("%.3f node %d %s" % (time.monotonic(), self.number, what), file=sys.stderr)

    def when_quiet(self, quiet_for=0.03):
        """Returns once the door has sent nothing for a moment and no notice
        is open (a key typed under a notice closes the notice instead)."""
        give_up = time.monotonic() + 2.0
        quiet = Quiet(self)
        while time.monotonic() < give_up:
            if NOTICE in self.side.screen_text():
                self.side.send("\x1b")
                quiet = Quiet(self)
            elif quiet.for_seconds() >= quiet_for:
                return
            self.side.settle(0.005)

    def press(self, key):
        """Types one key without the harness's pause after it (the caller
        waits 50 ms after each key; the timer must not)."""
        if self.line == "socket":
            self.side.send(key, pause=0)
        else:
            os.write(self.door.fd, key.encode())

    def received(self):
        """How many bytes the side has been sent so far."""
        return len(self.transcript())

    def transcript(self):
        """Every byte the side has been sent."""
        if self.line == "socket":
            return self.side.received
        return self.console_bytes

    def work(self, start, results):
        """The node's process: starts its door, joins the others at the
        start, writes until the time is up and sends back its timings."""
        problem = None
        try:
            self.start()
            self.enter()
            start.wait()
            self.until = time.monotonic() + self.until
            sequence = 0
            while time.monotonic() < self.until:
                if self.one_try(sequence):
                    sequence += 1
        except Stuck as stuck:
            problem = str(stuck)
        finally:
            self.door.close_process()
            if self.line == "socket":
                self.side.close()
        results.send((self.saves, self.answers, problem))
        results.close()


def make_game(binary, nodes):
    game = Door(binary, SOURCE)
    # The demo leaves MAXNODES to the kit's default of 10: a board with more
    # writers says how many may play at once.
    with open(game.path("QUILMOOT.CFG"), "a") as f:
        f.write("\nMAXNODES %d\n" % (max(nodes, 10) if MESSAGES[0] else 0))
    with open(game.path("STYINDEX.DAT"), "wb") as f:
        record = struct.pack("<B31s36s9shi", 1, STORY.encode(), b"SOMEBODY", b"", 4,
                             int(time.time()))
        f.write(struct.pack("<h", 1) + record + bytes(83 * 254))
    with open(game.path("STY1.DAT"), "wb") as f:
        f.write(b"\r\nEntry by SOMEBODY, made on Mon Dec 01 09:05:00 1995:\r\n\r\nOnce.\r\n")
    return game


def story_lines(game):
    with open(game.path("STYINDEX.DAT"), "rb") as f:
        data = f.read()
    counted = struct.unpack("<h", data[2 + 77:2 + 79])[0]
    with open(game.path("STY1.DAT"), "rb") as f:
        in_file = f.read().count(b"\n")
    return counted, in_file


def play_node(number, game, line, seconds, start, results):
    """A node's process: its writer, and the caller's line, are made here,
    so that no other node's process holds that line open."""
    Writer(number, game, line, seconds).work(start, results)


def percentile(values, share):
    if not values:
        return float("nan")
    return 1000 * values[min(len(values) - 1, int(len(values) * share))]


def run(binary, nodes, seconds, line):
    """One run of `nodes` writers, each in a process of its own forked from
    this one, which runs no thread."""
    game = make_game(binary, nodes)
    processes = multiprocessing.get_context("fork")
    start = processes.Barrier(nodes + 1)
    pipes, workers = [], []
    for number in range(1, nodes + 1):
        ours, theirs = processes.Pipe(duplex=False)
        workers.append(processes.Process(target=play_node,
                                         args=(number, game, line, seconds, start, theirs)))
        workers[-1].start()
        theirs.close()
        pipes.append(ours)
    start.wait(timeout=300)
    began = time.monotonic()
    results = [pipe.recv() for pipe in pipes]
    elapsed = time.monotonic() - began
    for worker in workers:
        worker.join()
    for number, (_, _, problem) in enumerate(results, 1):
        if problem:
            print(problem, file=sys.stderr)
    counted, in_file = story_lines(game)
    game.close()
    saves = sorted(s for r in results for s in r[0])
    answers = sorted(a for r in results for a in r[1])
    counts = [len(r[0]) for r in results]
    return {
        "entries_per_s": len(saves) / elapsed,
        "save_p50_ms": percentile(saves, 0.5),
        "save_p99_ms": percentile(saves, 0.99),
        "answer_p50_ms": percentile(answers, 0.5),
        "fewest": min(counts),
        "most": max(counts),
        "stuck": sum(1 for r in results if r[2]),
        "lines_ok": counted == in_file,
    }


def report(name, figures):
    print("%-10s %7.2f entries/s  save p50 %6.1f ms  p99 %6.1f ms  (first answer p50 %5.1f ms)"
          "  per node %d..%d  %s%s"
          % (name, figures["entries_per_s"], figures["save_p50_ms"], figures["save_p99_ms"],
             figures["answer_p50_ms"], figures["fewest"], figures["most"],
             "count matches file" if figures["lines_ok"] else "COUNT DIFFERS FROM FILE",
             "  %d nodes stuck" % figures["stuck"] if figures["stuck"] else ""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--nodes", type=int, default=32)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--line", choices=("socket", "console"), default="socket")
    parser.add_argument("--no-messages", action="store_true")
    options = parser.parse_args()
    MESSAGES[0] = not options.no_messages
    alone = run(os.path.abspath(options.binary), 1, options.seconds, options.line)
    report("1 node", alone)
    many = run(os.path.abspath(options.binary), options.nodes, options.seconds, options.line)
    report("%d nodes" % options.nodes, many)
    print("%d nodes / 1 node: %.2f of the entries per second (goal 0.6)"
          % (options.nodes, many["entries_per_s"] / alone["entries_per_s"]))


if __name__ == "__main__":
    main()
