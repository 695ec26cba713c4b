"""Several nodes write to shared stories while they are killed at random.

Each node is a real door on one game directory, driven by a thread of its
own: it adds entries to stories and starts new ones.  A killer sends SIGKILL
to a random node at random moments; the nodes themselves are also killed
right after choosing Save and while a new story's editor is open.  A killed
node starts again on the same node number.  Afterwards a fresh node opens
the game, and the files must show that

- the index loads and every story's line count matches its file;
- every entry a node confirmed (it came back to the main menu after Save)
  is in its story;
- no story without text is left in the index;
- every story can be opened without an "in use" message.

QUILMOOT_KILLS sets how many kills the run makes (default 50, about a
minute); QUILMOOT_NODES how many nodes write at once (default 3).
"""
import os
import random
import re
import shutil
import signal
import struct
import threading
import time

from harness import Checks, Door, arguments, status_lines

KILLS = int(os.environ.get("QUILMOOT_KILLS", "50"))
NODES = int(os.environ.get("QUILMOOT_NODES", "3"))
MAX_STORIES = 8  # the chooser's first page holds them all
BUSY = "Story is in use by another node"
GONE = "That story was never finished and is gone."
STORY_ITEM = re.compile(r"([A-J]) = (Tale N[0-9-]+) \(\*?(-?\d+) lines\)")
EDITOR_TITLE = "Enter Up to 50 Lines"
IN_NEW_EDITOR = "editor of a new story open"
LOCK_FILE = re.compile(r"^(INDEX|USERS|STY\d+)\.L[0-9a-z]+$")
WRITERS = ["Ann", "Bob", "Cid", "Dot", "Eve", "Fay", "Gus", "Hal", "Ivy"]


class NodeDied(Exception):
    """The node's door ended (killed) while the thread waited for it."""


class Node:
    def __init__(self, number, door, run):
        self.number = number
        self.door = door
        self.run = run
        self.random = random.Random(1000 + number)
        self.sequence = 0
        self.transcript = bytearray()  # what the door wrote since a choice
        self.lock = threading.Lock()  # guards the door's process against the killer

    # --- talking to the door ------------------------------------------

    def wait(self, text, timeout=8.0):
        if not self.door.wait_for(text, timeout):
            if self.door.fd is None:
                raise NodeDied()
            self.run.fault("node %d: %r did not appear" % (self.number, text), self.door)
            raise NodeDied()

    def send(self, keys):
        if self.door.fd is None:
            raise NodeDied()
        try:
            self.door.send(keys)
        except OSError:
            raise NodeDied()

    def showed(self, text):
        """The door wrote text since the transcript was last emptied."""
        return text.encode() in self.transcript

    def record_what_is_shown(self):
        """Keeps every byte the door writes, beside feeding the screen."""
        feed = self.door.stream.feed

        def recording(data):
            self.transcript += data
            feed(data)
        self.door.stream.feed = recording

    def kill_self(self, moment):
        with self.lock:
            if self.door.pid is not None and self.door.status is None:
                os.kill(self.door.pid, signal.SIGKILL)
                self.run.count_kill(moment)
        raise NodeDied()

    def back_at_main_menu(self, timeout=8.0):
        """Waits until the editor is gone and the main menu is back."""
        give_up = time.monotonic() + timeout
        while time.monotonic() < give_up:
            screen = self.door.screen_text()
            if "Main Menu" in screen and EDITOR_TITLE not in screen:
                return True
            if self.door.fd is None:
                return False
            self.door.settle(0.05)
        return False

    # --- one session --------------------------------------------------

    def enter(self):
        with self.lock:
            self.door.start(["-local", "-N:%d" % self.number])
        del self.transcript[:]
        self.record_what_is_shown()
        self.wait("Your name? ")
        self.send("%s Writer\r" % WRITERS[self.number % len(WRITERS)])
        answers = [("Many hands, one tale", " "), ("QuilMoot Documentation", "Q"),
                   ("join in on the fun", "y"), ("Welcome,", " "),
                   ("Multinode messaging is", " "), ("Important Warning!", "Q")]
        give_up = time.monotonic() + 15
        while time.monotonic() < give_up:
            screen = self.door.screen_text()
            if "Main Menu" in screen:
                return
            for text, key in answers:
                if text in screen:
                    answers.remove((text, key))
                    self.send(key)
                    break
            else:
                if self.door.fd is None:
                    raise NodeDied()
                self.door.settle(0.05)
        self.run.fault("node %d never reached the main menu" % self.number, self.door)
        raise NodeDied()

    def token(self):
        self.sequence += 1
        return "N%d-%d" % (self.number, self.sequence)

    def write_entry(self, token, new_story):
        self.wait("Make This Entry Anonymously?")
        self.send("N")
        self.wait(EDITOR_TITLE)
        if new_story and self.random.random() < self.run.new_editor_kill_chance():
            self.kill_self(IN_NEW_EDITOR)
        self.send("Entry %s begins.\rEntry %s ends.\r" % (token, token))
        self.send("\x1b")
        self.wait("(C)ontinue, (A)bort, (S)ave, (R)edraw")
        self.run.attempted(token)
        self.send("S")
        if self.random.random() < 0.15:
            self.kill_self("right after Save")
        if self.back_at_main_menu():
            self.run.confirmed(token)
        elif self.door.fd is None:
            raise NodeDied()
        else:
            self.run.fault("node %d: no main menu after saving %s" % (self.number, token),
                           self.door)
            raise NodeDied()

    def add_entry(self):
        self.send("A")
        give_up = time.monotonic() + 8
        while time.monotonic() < give_up:
            screen = self.door.screen_text()
            items = STORY_ITEM.findall(screen)
            if items and "Choose Story" in screen:
                break
            if self.door.fd is None:
                raise NodeDied()
            self.door.settle(0.05)
        else:
            if self.run.story_count() == 0:
                return  # the last story went meanwhile: "No entries yet!"
            self.run.fault("node %d: no story chooser" % self.number, self.door)
            raise NodeDied()
        letter, title, _ = self.random.choice(items)
        del self.transcript[:]
        self.send(letter)
        self.door.settle(0.2)
        give_up = time.monotonic() + 8
        while time.monotonic() < give_up:
            screen = self.door.screen_text()
            if self.showed("Can't load that story!"):
                self.run.fault("node %d: %s could not be loaded" % (self.number, title),
                               self.door)
                raise NodeDied()
            # A busy story may be followed at once by other messages (the
            # next try's "Lock Wait.") before the screen is looked at: what
            # counts is that the door showed it.
            status = status_lines(screen)
            busy_still_shown = (status and BUSY in status[-1] and title not in screen and
                                "Choose Story" not in screen)
            if self.showed(BUSY) or busy_still_shown:
                return  # another node writes it now
            if self.showed(GONE):
                self.run.count_event("story listed while being started, gone when chosen")
                return  # its first entry was never written: the door freed it
            if "Make This Entry Anonymously?" in screen:
                break
            if "Choose Story" not in screen and title in screen:
                self.send("Q")  # leave the story shown before writing
            if self.door.fd is None:
                raise NodeDied()
            self.door.settle(0.3)
        else:
            self.run.fault("node %d: %s neither opened nor busy" % (self.number, title), self.door)
            raise NodeDied()
        self.write_entry(self.token(), False)

    def start_story(self):
        token = self.token()
        self.send("N")
        self.wait("Enter Story Name Now")
        self.send("Tale %s\r" % token)
        self.wait("Password-protect this story?")
        self.send("N")
        self.write_entry(token, True)

    def session(self):
        self.enter()
        while not self.run.done():
            stories = self.run.story_count()
            if stories == 0 or (stories < MAX_STORIES and self.random.random() < 0.3):
                self.start_story()
            else:
                self.add_entry()

    def work(self):
        while not self.run.done():
            try:
                self.session()
            except NodeDied:
                pass
            except Exception as error:  # a fault in the test itself
                self.run.fault("node %d: %r" % (self.number, error), self.door)
        with self.lock:
            self.door.close_process()


class Run:
    def __init__(self, door, kills):
        self.game = door
        self.kills_wanted = kills
        self.kills = {}
        self.events = {}
        self.faults = []
        self.tokens_tried = set()
        self.tokens_confirmed = set()
        self.mutex = threading.Lock()
        self.nodes = []

    def done(self):
        with self.mutex:
            return sum(self.kills.values()) >= self.kills_wanted or len(self.faults) > 3

    def count_event(self, what):
        with self.mutex:
            self.events[what] = self.events.get(what, 0) + 1

    def new_editor_kill_chance(self):
        """New stories are few once the chooser's page is full: the first
        tenth of the run's kills in a new story's editor come at even odds."""
        with self.mutex:
            early = self.kills.get(IN_NEW_EDITOR, 0) < max(1, self.kills_wanted // 10)
        return 0.5 if early else 0.15

    def count_kill(self, moment):
        with self.mutex:
            self.kills[moment] = self.kills.get(moment, 0) + 1

    def fault(self, what, door):
        with self.mutex:
            self.faults.append(what)
        locks = sorted(f for f in os.listdir(self.game.dir) if LOCK_FILE.match(f))
        print("FAULT: %s (lock files: %s)\n---- screen ----\n%s\n----------------" %
              (what, " ".join(locks), door.screen_text()))

    def attempted(self, token):
        with self.mutex:
            self.tokens_tried.add(token)

    def confirmed(self, token):
        with self.mutex:
            self.tokens_confirmed.add(token)

    def story_count(self):
        return sum(1 for record in index_records(self.game) if record[0])

    def killer(self):
        chooser = random.Random(7)
        while not self.done():
            time.sleep(chooser.uniform(0.2, 2.0))
            node = chooser.choice(self.nodes)
            with node.lock:
                door = node.door
                if door.pid is not None and door.status is None:
                    try:
                        os.kill(door.pid, signal.SIGKILL)
                        self.count_kill("at random")
                    except ProcessLookupError:
                        pass


def index_records(door):
    """(in_use, name, lines) of every record of STYINDEX.DAT."""
    try:
        with open(door.path("STYINDEX.DAT"), "rb") as f:
            data = f.read()
    except OSError:
        return []
    records = []
    for n in range(255):
        record = data[2 + 83 * n:2 + 83 * (n + 1)]
        if len(record) < 83:
            break
        name = record[1:32].split(b"\0")[0].decode("latin-1")
        lines = struct.unpack("<h", record[77:79])[0]
        records.append((record[0], name, lines))
    return records


def story_text(door, n):
    try:
        with open(door.path("STY%d.DAT" % n), "rb") as f:
            return f.read()
    except OSError:
        return None


class FreshRun:
    """What a fresh node reports to: its faults are failed checks."""

    def __init__(self, checks):
        self.checks = checks

    def fault(self, what, door):
        print("---- screen ----\n%s\n----------------" % door.screen_text())
        self.checks.check(False, what)


def fresh_node_check(door, checks, stories):
    """A new node opens the game and every story in turn."""
    node = Node(NODES + 1, door, FreshRun(checks))
    try:
        node.enter()
    except NodeDied:
        checks.check(False, "a fresh node reaches the main menu")
        return
    for index, (n, name) in enumerate(stories):
        door.send("R")
        door.wait_for("Choose Story", 5)
        door.send(chr(ord("A") + index))
        door.settle(0.2)
        opened = False
        give_up = time.monotonic() + 5
        while time.monotonic() < give_up:
            screen = door.screen_text()
            if BUSY in screen or "Can't load that story!" in screen:
                break
            if name in screen and "Choose Story" not in screen:
                opened = True
                break
            door.settle(0.05)
        checks.check(opened, "a fresh node opens story %d (%s)" % (n, name))
        door.send("Q")
        door.wait_for("Main Menu", 5)
    door.send("Q")
    door.exit_status(5)


def main():
    binary, source = arguments()
    checks = Checks("killed nodes")
    door = Door(binary, source)
    run = Run(door, KILLS)
    doors = [door] + [Door(binary, source) for _ in range(NODES - 1)]
    # Every node runs in the one game directory: the others' copies only
    # provide their process handling.
    for other in doors[1:]:
        shutil.rmtree(other.dir, ignore_errors=True)
        other.dir, other.program = door.dir, door.program
    run.nodes = [Node(k + 1, doors[k], run) for k in range(NODES)]
    threads = [threading.Thread(target=node.work) for node in run.nodes]
    started = time.monotonic()
    try:
        for thread in threads:
            thread.start()
        run.killer()
        for thread in threads:
            thread.join()
        for kind, count in sorted(run.kills.items()):
            print("  %d kills %s" % (count, kind))
        for kind, count in sorted(run.events.items()):
            print("  %d times: %s" % (count, kind))
        print("  %d entries confirmed of %d saved, %.0f s" %
              (len(run.tokens_confirmed), len(run.tokens_tried), time.monotonic() - started))
        checks.check(not run.faults, "the nodes met no fault while they ran (%d)" % len(run.faults))
        checks.check(run.kills.get(IN_NEW_EDITOR, 0) > 0,
                     "a node was killed with a new story's editor open")

        # A fresh node opens the index first: it puts right what the dead left.
        fresh_node_check(door, checks, [])
        records = index_records(door)
        checks.check(len(records) == 255, "the index loads whole")
        texts = {}
        for n, (in_use, name, lines) in enumerate(records, 1):
            if not in_use:
                continue
            text = story_text(door, n)
            checks.check(text, "story %d (%s) has text" % (n, name))
            if not text:
                continue
            texts[n] = text
            counted = text.count(b"\n")
            checks.check(lines == counted, "story %d counts %d lines, its file holds %d" %
                         (n, lines, counted))
        everything = b"".join(texts.values())
        lost = [t for t in sorted(run.tokens_confirmed)
                if ("Entry %s ends." % t).encode() not in everything]
        checks.check(not lost, "no confirmed entry is lost (%d confirmed; lost: %s)" %
                     (len(run.tokens_confirmed), lost[:10]))
        left = sorted(f for f in os.listdir(door.dir) if LOCK_FILE.match(f))
        checks.check(not left, "no lock file is left once every node has ended (left: %s)" % left)
        fresh_node_check(door, checks, [(n, r[1]) for n, r in enumerate(records, 1) if r[0]])
    finally:
        for other in doors[1:]:
            other.dir = None
        for d in doors[1:]:
            d.close_process()
        door.close()
    checks.finish()


if __name__ == "__main__":
    main()
