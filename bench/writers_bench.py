#!/usr/bin/env python3
"""Many nodes adding entries to one story, against one node doing it alone.

    python3 bench/writers_bench.py build/quilmoot [--nodes 32] [--seconds 20]

Runs real doors (local sessions, node numbers 1..N) on one scratch game
directory holding one story.  Each node, driven by a thread of its own,
adds entries to that story for the given time: A, the story, N, two lines,
Escape, S; a node told "Story is in use by another node" asks again.  The
same run is made first with one node (the anchor), then with N, and the
report gives for each

  - entries saved per second, and N's as a fraction of one's (goal: 0.6);
  - the save's time from S to the main menu, median and 99th percentile
    (goal: 100 ms at the 99th);
  - the entries of the node that saved fewest and most (goal: every node
    saves some);

and checks that the story's line count matches its file (no entry lost).
The terminal work of the black-box harness runs here too, so on a small
machine the figures measure the harness as well as the doors.  Not part of
the test suite.
"""
import argparse
import os
import re
import struct
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "blackbox"))
from harness import Door, status_lines  # noqa: E402

BUSY = "Story is in use by another node"
EDITOR_TITLE = "Enter Up to 50 Lines"
EDITOR_MENU = "(C)ontinue, (A)bort, (S)ave, (R)edraw"
STORY = "The Shared Tale"
NOTICE = "Hit 'Escape' to continue."
STORY_ITEM = re.compile(r"([A-J]) = The Shared Tale")


class Stuck(Exception):
    pass


class Writer:
    def __init__(self, number, game, until):
        self.number = number
        self.door = Door(None, None, node_of=game) if game is not None else None
        self.until = until
        self.saves = []  # seconds from S to the main menu

    def wait(self, predicate, timeout=10.0):
        give_up = time.monotonic() + timeout
        while time.monotonic() < give_up:
            screen = self.door.screen_text()
            if NOTICE in screen:  # another node's arrival or message
                self.door.send("\x1b")
                continue
            found = predicate(screen)
            if found:
                return found
            if self.door.fd is None:
                break
            self.door.settle(0.01)
        raise Stuck("node %d waited in vain (exit status %r):\n%s"
                    % (self.number, self.door.exit_status(0), self.door.screen_text()))

    def see(self, text, timeout=10.0):
        return self.wait(lambda screen: text in screen, timeout)

    def start(self):
        """Starts the door: from the main thread, before the writers' threads
        run, since a fork beside running threads may hang the child."""
        self.door.start(["-local", "-N:%d" % self.number])

    def enter(self):
        self.see("Your name? ", 60)
        self.door.send("Writer %d\r" % self.number)
        answers = [(NOTICE, "\x1b"), ("Press any key to continue", " "),
                   ("QuilMoot Documentation", "Q"), ("join in on the fun", "y"),
                   ("Welcome,", " "), ("Multinode messaging is", " "),
                   ("Important Warning!", "Q")]
        give_up = time.monotonic() + 60
        while "Main Menu" not in self.door.screen_text() and time.monotonic() < give_up:
            screen = self.door.screen_text()
            for text, key in answers:
                if text in screen:
                    self.door.send(key)
                    self.door.settle(0.1)
                    break
            else:
                self.door.settle(0.02)
        self.see("Main Menu", 30)

    def one_try(self, sequence):
        """One attempt at an entry; True when it was saved."""
        letter = None
        for _ in range(5):  # a key typed while a notice closed may be lost
            self.door.send("A")
            try:
                letter = self.wait(lambda s: "Choose Story" in s and STORY_ITEM.search(s), 2.0)
                break
            except Stuck:
                continue
        if letter is None:
            raise Stuck("node %d: no chooser" % self.number)
        self.door.send(letter.group(1))

        def opened_or_busy(screen):
            if "Make This Entry Anonymously?" in screen:
                return "open"
            if "Choose Story" not in screen and re.search(r"of File\) - .*\(Q\)uit|\(Paused\) - ", screen):
                return "shown"  # the story is shown before the entry
            # Refused: back at the Main Menu with the refusal among the status
            # window's messages (it keeps five, so the newest may look like
            # the ones before it).
            if "Main Menu" in screen and "Choose Story" not in screen and \
                    any(BUSY in line for line in status_lines(screen)):
                return "busy"
            # Back at the Main Menu without a refusal: the Escape that was
            # meant for a notice reached the chooser (32 nodes send each
            # other a notice for every entry they begin).  Try again.
            if "Main Menu" in screen and "Choose Story" not in screen and \
                    "Lock Wait." not in (status_lines(screen) or [""])[-1]:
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
                if "Choose Story" in self.door.screen_text():
                    self.door.send(letter.group(1))
        if state is None:
            raise Stuck("node %d: the story neither opened nor was busy:\n%s"
                        % (self.number, self.door.screen_text()))
        if state == "shown":
            self.door.send("Q")
            state = self.wait(lambda s: "open" if "Make This Entry Anonymously?" in s else None)
        if state in ("busy", "cancelled"):
            return False
        self.door.send("N")
        self.see(EDITOR_TITLE)
        self.door.send("Node %d, entry %d.\rThe end.\r" % (self.number, sequence))
        self.door.send("\x1b")
        self.see(EDITOR_MENU)
        started = time.monotonic()
        self.door.send("S")
        self.wait(lambda s: "Main Menu" in s and EDITOR_TITLE not in s)
        self.saves.append(time.monotonic() - started)
        return True

    def work(self, start):
        try:
            self.enter()
            start.wait()
            sequence = 0
            while time.monotonic() < self.until[0]:
                if self.one_try(sequence):
                    sequence += 1
        except Stuck as problem:
            print(problem, file=sys.stderr)
        finally:
            self.door.close_process()


def make_game(binary, nodes):
    game = Door(binary, SOURCE)
    # The demo leaves MAXNODES to the kit's default of 10: a board with more
    # writers says how many may play at once.
    with open(game.path("QUILMOOT.CFG"), "a") as f:
        f.write("\nMAXNODES %d\n" % max(nodes, 10))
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


def run(binary, nodes, seconds):
    game = make_game(binary, nodes)
    until = [float("inf")]
    writers = [Writer(n, game, until) for n in range(1, nodes + 1)]
    for writer in writers:
        writer.start()
    start = threading.Barrier(nodes + 1)
    threads = [threading.Thread(target=w.work, args=(start,)) for w in writers]
    for t in threads:
        t.start()
    start.wait()
    began = time.monotonic()
    until[0] = began + seconds
    for t in threads:
        t.join()
    elapsed = time.monotonic() - began
    counted, in_file = story_lines(game)
    game.close()
    saves = sorted(s for w in writers for s in w.saves)
    counts = [len(w.saves) for w in writers]
    return {
        "entries_per_s": len(saves) / elapsed,
        "save_p50_ms": 1000 * saves[len(saves) // 2] if saves else float("nan"),
        "save_p99_ms": 1000 * saves[min(len(saves) - 1, len(saves) * 99 // 100)] if saves else float("nan"),
        "fewest": min(counts),
        "most": max(counts),
        "lines_ok": counted == in_file,
    }


def report(name, figures):
    print("%-10s %7.2f entries/s  save p50 %6.1f ms  p99 %6.1f ms  per node %d..%d  %s"
          % (name, figures["entries_per_s"], figures["save_p50_ms"], figures["save_p99_ms"],
             figures["fewest"], figures["most"],
             "count matches file" if figures["lines_ok"] else "COUNT DIFFERS FROM FILE"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--nodes", type=int, default=32)
    parser.add_argument("--seconds", type=float, default=20)
    options = parser.parse_args()
    alone = run(os.path.abspath(options.binary), 1, options.seconds)
    report("1 node", alone)
    many = run(os.path.abspath(options.binary), options.nodes, options.seconds)
    report("%d nodes" % options.nodes, many)
    print("%d nodes / 1 node: %.2f of the entries per second (goal 0.6)"
          % (options.nodes, many["entries_per_s"] / alone["entries_per_s"]))


main()
